// The scrolling text line of the engine's About box and About page: every
// 1.5 s the next of eight lines, half a second longer before the fifth.
// The position is kept in a counter the caller owns, so every About box of
// the process continues where the last one stopped.
#pragma once

#include <QObject>
#include <QStringList>

class QLabel;
class QTimer;

namespace matchloom {

class MatchloomMarquee : public QObject
{
    Q_OBJECT
public:
    MatchloomMarquee(QLabel* label, int* counter, QObject* parent = nullptr);
    void start();
    void stop();

    static QStringList lines();

private:
    void tick();
    void show();

    QLabel* m_label;
    int* m_counter;
    QTimer* m_timer;
};

} // namespace matchloom
