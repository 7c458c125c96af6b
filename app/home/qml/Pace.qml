import QtQuick

// The clock of a window's endless slow motions (a breath, a pulse, rising letters): `elapsed` counts
// the milliseconds since it started, moved on `rate` times a second. An animation running without
// end wakes its window at the screen's refresh rate even where nothing it draws changes; this clock
// wakes it only a few times a second, and the motions it drives round their values to what a pixel
// can show, so a tick that changes no pixel draws no frame. Every clock of the same rate ticks on
// the same moments of the wall clock, so the motions of one window share their frames. Stopped, it
// rests at 0.
Timer {
    id: pace
    property real rate: 8
    property double elapsed: 0
    property double began: 0
    readonly property int step: Math.max(16, Math.round(1000 / rate))
    interval: step
    repeat: true
    onRunningChanged: {
        began = Date.now()
        elapsed = 0
    }
    onTriggered: {
        const now = Date.now()
        elapsed = Math.max(0, now - began)
        // A tick that came a little early waits for the moment after the next one.
        const left = step - now % step
        interval = left < step / 2 ? left + step : left
    }

    // From 0 to 1 and back over `period` ms, eased in and out at both ends.
    function swing(period) {
        var t = (elapsed % period) / period
        var x = t < 0.5 ? 2 * t : 2 - 2 * t
        return x < 0.5 ? 2 * x * x : 1 - 2 * (1 - x) * (1 - x)
    }
    // Every `period` ms, after `delay` ms: from 0 to 1 over `length` ms, eased out, then back to 0.
    function rise(period, length, delay) {
        var u = elapsed - delay
        if (u < 0) return 0
        u = u % period
        if (u >= length) return 0
        var x = u / length
        return 1 - (1 - x) * (1 - x)
    }
}
