// A small control that exercises every path of the component model:
// properties (one read-only), dispatch ids, out-parameters, overloads, a
// member that raises an automation error, and events fired from a worker
// thread through a queued post to the control itself.
#pragma once

#include <QEvent>
#include <QMutex>
#include <QObject>
#include <QString>

#include <thread>
#include <vector>

class Probe : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DispId:Caption", "1")
    Q_CLASSINFO("DispId:Count", "2")
    Q_CLASSINFO("DispId:Enabled", "3")
    Q_CLASSINFO("DispId:Add", "10")
    Q_CLASSINFO("DispId:Split", "11")
    Q_CLASSINFO("DispId:Fail", "12")
    Q_CLASSINFO("DispId:StartWork", "13")
    Q_CLASSINFO("DispId:Echo", "14")
    Q_CLASSINFO("DispId:AboutBox", "-552")
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(Levels Level READ Level WRITE setLevel)

public:
    enum Levels { Low = 0, Middle = 1, High = 2 };
    Q_ENUM(Levels)

    explicit Probe(QObject* parent = nullptr);
    ~Probe() override;

    QString Caption() const { return m_caption; }
    void setCaption(const QString& value);
    int Count() const { return m_count; }
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool value) { m_enabled = value; }
    Levels Level() const { return m_level; }
    void setLevel(Levels value) { m_level = value; }

    Q_INVOKABLE long Add(long a, long b);
    // An optional argument, as optional parameters of the members become.
    Q_INVOKABLE long Scale(long value, long factor = 10) { return value * factor; }
    // Splits at the first blank: head gets the first word, rest the
    // length of what follows. False when there is no blank.
    Q_INVOKABLE bool Split(const QString& text, QString& head, long& rest);
    Q_INVOKABLE int Fail(int number);
    Q_INVOKABLE QString Echo();
    Q_INVOKABLE QString Echo(long value);
    Q_INVOKABLE QString Echo(const QString& value);
    // Fires Progress n times and then WorkCompleted, from a worker thread.
    Q_INVOKABLE void StartWork(int n);
    Q_INVOKABLE void AboutBox() {}
    // Fires Notice at once, on the caller's thread.
    Q_INVOKABLE void Announce(const QString& text);

Q_SIGNALS:
    void Progress(int step, const QString& text);
    void WorkCompleted(int count);
    // Passed by reference, as error events hand their text to the host.
    void Notice(int code, QString& text);

protected:
    bool event(QEvent* e) override;

private:
    struct Pending
    {
        int step;
        QString text;
        bool completion;
    };
    void post(const Pending& item);

    QString m_caption;
    int m_count = 0;
    bool m_enabled = true;
    Levels m_level = Low;
    QMutex m_lock;
    std::vector<Pending> m_queue;
    bool m_armed = false;
    std::thread m_worker;
};
