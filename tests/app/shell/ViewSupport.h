#pragma once
// Test helpers for the programs that draw windows: the program's one application object, the
// search for a named item, and the pictures left in PELORIX_SHOT_DIR.
#include <QByteArray>
#include <QQuickItem>
#include <QQuickView>
#include <QString>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pelorix::test {

template <class App> struct EndApplication : ::testing::Environment {
    explicit EndApplication(App*& made) : app(made) {}
    void TearDown() override {
        delete app;
        app = nullptr;
    }
    App*& app;
};

// Makes the program's application on the first call, `prepare` just before it; the application is
// deleted when the tests end, so that the leak check does not count what it holds.
template <class App> void makeApplication(const char* program, const std::function<void()>& prepare = {}) {
    static App* app = nullptr;
    static std::string name = program;
    static int argc = 1;
    static char* argv[] = {name.data(), nullptr};
    if (app) return;
    if (prepare) prepare();
    app = new App(argc, argv);
    ::testing::AddGlobalTestEnvironment(new EndApplication<App>(app));
}

// Repeaters' items are children of their visual parent only, so the search follows those.
inline QQuickItem* find(QQuickItem* from, const QString& name) {
    if (!from) return nullptr;
    if (from->objectName() == name) return from;
    for (QQuickItem* child : from->childItems())
        if (QQuickItem* found = find(child, name)) return found;
    return nullptr;
}

// Leaves a picture of the view under the name in PELORIX_SHOT_DIR, when that is set.
inline void save(QQuickView& view, const QString& name) {
    const QByteArray folder = qgetenv("PELORIX_SHOT_DIR");
    if (folder.isEmpty()) return;
    view.grabWindow().save(QString::fromUtf8(folder) + "/" + name);
}

// Where each line of a text begins when it is laid out `width` pixels wide in `font`, wrapped at word
// boundaries or anywhere, as a wrapping label lays it out.
inline std::vector<qsizetype> lineStarts(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<qsizetype> starts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        starts.push_back(line.textStart());
    }
    layout.endLayout();
    return starts;
}

} // namespace pelorix::test
