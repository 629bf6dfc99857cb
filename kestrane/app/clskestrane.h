// clsKestrane: the automation class. A client hands it command lines of the
// program's own format; each runs the same batch comparison as a command
// line given at start-up, inside the running program, without ending it.
// Releasing the object deletes the engine input files of every open
// compare-files window and ends the program.
#pragma once

#include <QObject>
#include <QString>

class clsKestrane : public QObject
{
    Q_OBJECT

public:
    // Result codes of DoCommandLine.
    static constexpr qint32 kDone = 0;
    static constexpr qint32 kEmpty = -2;
    static constexpr qint32 kNotUsable = -3;

    // Starts the translator and sets the help-file names.
    explicit clsKestrane(QObject* parent = nullptr);

    // Runs one command line and returns 0, -2 or -3. sCommand comes back as
    // the parser left it (without /J and the password options; the
    // program's own command line when it was empty).
    qint32 DoCommandLine(QString& sCommand);
    // The count of the last batch run (glExitCode).
    qint32 NumDifferencesFound() const;
    // The client let go: the engine input files of every open compare-files
    // window are deleted and the program ends at once.
    void Terminate();

Q_SIGNALS:
    // Raised inside DoCommandLine, before it returns.
    void OnError(qint32 lErr, const QString& sErr);
};
