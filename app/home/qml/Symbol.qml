import QtQuick

// One of our symbols in one colour, `size` pixels square.
Image {
    property string name
    property color tint: "black"
    property real size: 16
    width: size
    height: size
    sourceSize: Qt.size(Math.ceil(size * 2), Math.ceil(size * 2))
    source: name.length > 0 ? "image://symbol/" + name + "?" + tint : ""
    fillMode: Image.PreserveAspectFit
    smooth: true
    mipmap: true
}
