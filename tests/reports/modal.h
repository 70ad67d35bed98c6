#pragma once
// Acting on a modal window that a button opens: the window's exec() runs its own event loop,
// so the test reaches it from a timer.
#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace testsupport {

// Calls act once on the first modal window of type W that comes up while this object lives.
template <class W>
class OnModal {
public:
    explicit OnModal(std::function<void(W*)> act) : act_(std::move(act))
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
            if (!w || done_)
                return;
            done_ = true;
            timer_.stop();
            act_(w);
        });
        timer_.start();
    }
    bool happened() const { return done_; }

private:
    std::function<void(W*)> act_;
    QTimer timer_;
    bool done_ = false;
};

// A double click the way a mouse makes one: a click, then the double-click press. (QTest's
// double click alone does not reach item views as a double click.)
inline void doubleClick(QAbstractItemView* view, QPoint pos)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, pos);
}

// The text of a PDF as pdftotext lays it out; empty when it cannot be read.
inline QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                          QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace testsupport
