#pragma once
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

namespace platform {

// Keeps a shown widget from repainting while a long walk of requests fills it: every
// request waits in a nested event loop that would otherwise deliver the widget's
// pending paint each time. tick(), called between steps of the walk, lets one paint
// through when the interval has passed since the last, so the user still sees the
// work advance; the end of the pause paints once. Item views switch their updates on
// again by themselves (moving the current cell does), so tick() also switches them
// off again. A widget already paused by an outer walk is left to it.
// `intervalMs` -1 takes the default interval, 300 ms unless set otherwise (tests set it
// long, so that a slow machine does not change what they count).
class PaintPause
{
public:
    explicit PaintPause(QWidget& widget, int intervalMs = -1);
    ~PaintPause();
    PaintPause(const PaintPause&) = delete;
    PaintPause& operator=(const PaintPause&) = delete;

    void tick();

    static int defaultInterval();
    static void setDefaultInterval(int ms);

private:
    QPointer<QWidget> m_widget;
    int m_intervalMs;
    bool m_owner;
    QElapsedTimer m_sincePaint;
};

} // namespace platform
