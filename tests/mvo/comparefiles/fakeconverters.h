// Stand-ins for the two conversion components, registered under their
// ProgIDs so the window's routines create and call them exactly as they
// call the real ones (by dispatch id and by member name). Both record every
// call into one shared list and answer from a script.
#pragma once

#include "platform/com/com.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <memory>

// Lets tests run the conversion paths without the real components. A test makes a FakeConverters,
// which registers a factory for each component, sets the wanted answers in the public script, runs
// the window's code and then reads the list of calls. The script is held by shared pointers in the
// factories and in every object they make, so calls to both components land in one list in the
// order they happened. Textmorph results come from queues by member name, PDF results from the
// password and damage settings.
struct FakeScript
{
    QStringList calls;
    // Result of the next call of a member, by member name; 0 when none is
    // queued.
    QHash<QString, QList<int>> results;
    // PDF: the password that opens it (empty: not encrypted), or damaged.
    QString pdfPassword;
    bool pdfDamaged = false;

    // Takes one result from the member's queue, so queued values 5 and 0 are returned by the first
    // and second call, and later calls get 0 again.
    int next(const QString& member)
    {
        // This must be a reference: taking the first value from a copy would leave the queue
        // unchanged and repeat the same result for ever.
        QList<int>& queued = results[member];
        return queued.isEmpty() ? 0 : queued.takeFirst();
    }
    // Only the file name is recorded, so expected lists do not depend on the temporary folder. An
    // empty path is written as two quotes to stay visible in the joined text.
    static QString name(const QString& path)
    {
        return path.isEmpty() ? QStringLiteral("\"\"") : QFileInfo(path).fileName();
    }
    static void write(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }
};

// The class infos tie member names to dispatch ids, so a renamed member needs its entry changed
// with it. Members must also stay invokable to be found by name at run time.
class FakeTextmorph : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DispId:ConvertWordDoc", "4")
    Q_CLASSINFO("DispId:SpecialProcessing", "10")
    Q_CLASSINFO("DispId:ConvertExcelDocSheetFormula", "11")
    Q_CLASSINFO("DispId:ConvertExcelDocSheet", "14")
public:
    FakeTextmorph(std::shared_ptr<FakeScript> script, QObject* parent)
        : QObject(parent)
        , m_script(std::move(script))
    {}
    // A call is listed like "ConvertWordDoc a.docx Temp1.Txt 2". The full target path is passed on
    // separately, because the shortened name could not be used to write the file.
    Q_INVOKABLE int ConvertWordDoc(const QString& source, const QString& target, int type)
    {
        return convert(QStringLiteral("ConvertWordDoc"), {FakeScript::name(source), FakeScript::name(target)}, type,
                       target);
    }
    // Unlike the conversions, this writes no file even when the result is 0. The extra text is
    // recorded unshortened.
    Q_INVOKABLE int SpecialProcessing(int process, const QString& target, const QString& extra)
    {
        m_script->calls
            << QStringLiteral("SpecialProcessing %1 %2 %3").arg(process).arg(FakeScript::name(target), extra);
        return m_script->next(QStringLiteral("SpecialProcessing"));
    }
    // The sheets text is recorded as given, between the two file names. This member and
    // ConvertExcelDocSheet have separate result queues, so one can fail while the other succeeds.
    Q_INVOKABLE int ConvertExcelDocSheetFormula(const QString& source, const QString& sheets, const QString& target,
                                                int type)
    {
        return convert(QStringLiteral("ConvertExcelDocSheetFormula"),
                       {FakeScript::name(source), sheets, FakeScript::name(target)}, type, target);
    }
    Q_INVOKABLE int ConvertExcelDocSheet(const QString& source, const QString& sheets, const QString& target, int type)
    {
        return convert(QStringLiteral("ConvertExcelDocSheet"),
                       {FakeScript::name(source), sheets, FakeScript::name(target)}, type, target);
    }

private:
    // Common path of the three conversions. The call is recorded before its result is looked up,
    // so failed calls are listed too.
    int convert(const QString& member, const QStringList& args, int type, const QString& target)
    {
        m_script->calls << member + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QLatin1Char(' ')
                               + QString::number(type);
        const int result = m_script->next(member);
        // Output appears only on success. After a queued nonzero result the target is left as it
        // was, so the caller has to deal with a file that may not exist.
        if (result == 0)
            FakeScript::write(target, "converted\n");
        return result;
    }
    std::shared_ptr<FakeScript> m_script;
};

// Works through state: the caller sets the file and password properties first and then calls the
// conversion, which takes no arguments. ErrorString is read afterwards and is changed only by a
// failing call.
class FakeLeafmorph : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString InputFile MEMBER InputFile)
    Q_PROPERTY(QString OutputFile MEMBER OutputFile)
    Q_PROPERTY(QString PasswordOwner MEMBER PasswordOwner)
    Q_PROPERTY(QString PasswordUser MEMBER PasswordUser)
    Q_PROPERTY(int TargetFileType MEMBER TargetFileType)
    Q_PROPERTY(QString ErrorString MEMBER ErrorString)
public:
    FakeLeafmorph(std::shared_ptr<FakeScript> script, QObject* parent)
        : QObject(parent)
        , m_script(std::move(script))
    {
        m_script->calls << QStringLiteral("Leafmorph created");
    }
    // Creation and release are listed along with the calls, so a test can see how long the object
    // was kept and whether a second attempt used a new one.
    ~FakeLeafmorph() override { m_script->calls << QStringLiteral("Leafmorph released"); }

    // Does not use the result queues. Damage is tested first, so a damaged file gives -6 whatever
    // the password. With pdfPassword "pw" and no user password the result is -7; once PasswordUser
    // is "pw" the text is written and 0 returned. The owner password is recorded but does not open
    // the file.
    Q_INVOKABLE int ConvertPDFToFile()
    {
        m_script->calls << QStringLiteral("ConvertPDFToFile %1 %2 owner=%3 user=%4 type=%5")
                               .arg(FakeScript::name(InputFile), FakeScript::name(OutputFile), PasswordOwner,
                                    PasswordUser)
                               .arg(TargetFileType);
        if (m_script->pdfDamaged) {
            ErrorString = QStringLiteral("Leafmorph\\OpenPDF: PDF File is damaged");
            return -6;
        }
        if (!m_script->pdfPassword.isEmpty() && PasswordUser != m_script->pdfPassword) {
            // The same wording that the batch test expects from the real control.
            ErrorString = QStringLiteral("Leafmorph\\OpenPDF: File is encrypted and password was incorrect or not "
                                         "supplied");
            return -7;
        }
        FakeScript::write(OutputFile, "pdf text\n");
        return 0;
    }

    QString InputFile;
    QString OutputFile;
    QString PasswordOwner;
    QString PasswordUser;
    int TargetFileType = 0;
    QString ErrorString;

private:
    // Shared ownership matters here because the destructor still adds to the list, possibly after
    // FakeConverters has gone.
    std::shared_ptr<FakeScript> m_script;
};

// Registers both stand-ins for as long as it lives.
class FakeConverters
{
public:
    FakeConverters()
        : script(std::make_shared<FakeScript>())
    {
        // The factories capture this local pointer by value, so they hold the script itself and do
        // not depend on this object's address.
        auto s = script;
        platform::com::registerClass(QStringLiteral("TEXTMORPH.TextmorphCtrl.1"), QString(),
                                     [s](QObject* parent) { return new FakeTextmorph(s, parent); });
        platform::com::registerClass(QStringLiteral("Leafmorph.Leafmorph"), QString(),
                                     [s](QObject* parent) { return new FakeLeafmorph(s, parent); });
    }
    ~FakeConverters()
    {
        platform::com::unregisterClass(QStringLiteral("TEXTMORPH.TextmorphCtrl.1"));
        platform::com::unregisterClass(QStringLiteral("Leafmorph.Leafmorph"));
    }
    // Set the answers here before the code under test runs, and read the calls from it afterwards.
    std::shared_ptr<FakeScript> script;
};
