// A presentation application for unit tests: presentations are given as
// data by file name, every call is recorded as "Name(args)#instance", and
// any call can be made to fail with an automation error number.
#pragma once

#include "platform/office/impressapplication.h"
#include "platform/office/slidewordapplication.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

struct FakeSlide
{
    std::vector<platform::office::PresentationShape> shapes;
    std::vector<platform::office::PresentationShape> notes;
};

struct ImpressScript
{
    // Presentations that can be opened, by path.
    std::map<QString, std::vector<FakeSlide>> files;
    QStringList calls;
    int created = 0;
    int wordsCreated = 0;
    QString versionText = QStringLiteral("7.4");
    // Call name -> {error number, how many times (-1 always)}.
    struct Failure
    {
        int number;
        int times;
    };
    QHash<QString, Failure> failures;
    // Applications whose name no longer answers (the process went away).
    QList<int> gone;

    void failOn(const QString& call, int number, int times = -1) { failures.insert(call, {number, times}); }
    int count(const QString& prefix) const;
};

class RecordingImpress : public platform::office::ImpressApplication
{
public:
    RecordingImpress(std::shared_ptr<ImpressScript> script, int id);

    static platform::office::ImpressApplicationFactory factory(std::shared_ptr<ImpressScript> script);

    QString name() override;
    QString version() override;
    int presentationsOpen(const platform::office::PresentationOpenArguments& args) override;
    void presentationClose(int presentation) override;
    int slidesCount(int presentation) override;
    int shapesCount(int presentation, int slide) override;
    platform::office::PresentationShape shape(int presentation, int slide, int shapeNumber) override;
    int notesShapesCount(int presentation, int slide) override;
    platform::office::PresentationShape notesShape(int presentation, int slide, int shapeNumber) override;
    void ungroupShape(int presentation, int slide, int shapeNumber) override;
    platform::office::SlideSize slideSize(int presentation) override;
    void slideDelete(int presentation, int slide) override;
    void shapeInsertTextBefore(int presentation, int slide, int shapeNumber, const QString& text) override;
    void presentationSaveAs(int presentation, const platform::office::PresentationSaveAsArguments& args) override;
    void slideExport(int presentation, int slide, const QString& fileName, const QString& filterName) override;
    void quit() override;

private:
    void record(const QString& name, const QString& args = {});
    std::vector<FakeSlide>& deck(int presentation);

    std::shared_ptr<ImpressScript> m_script;
    int m_id;
    bool m_quit = false;
    std::vector<std::unique_ptr<std::vector<FakeSlide>>> m_open;
};

// A text box shape, a placeholder and the like, for building decks.
platform::office::PresentationShape textShape(int type, const QString& text, int placeholderType = 0);

// The word processor beside it: records into the same script ("W." before
// each call name), so the order across both applications shows.
class RecordingSlideWord : public platform::office::SlideWordApplication
{
public:
    RecordingSlideWord(std::shared_ptr<ImpressScript> script, int id);

    static platform::office::SlideWordApplicationFactory factory(std::shared_ptr<ImpressScript> script);

    QString name() override;
    void setDisplayAlerts(short level) override;
    void setVisible(bool on) override;
    int documentsAdd() override;
    void setPageHeight(int document, double points) override;
    void setPageWidth(int document, double points) override;
    void selectionInsertBreak(int document, int breakType) override;
    void selectionPastePicture(int document, const QString& pictureFile) override;
    void selectionInsertParagraphAfter(int document) override;
    void selectionInsertAfter(int document, const QString& text) override;
    void documentSaveAs(int document, const QString& fileName, int fileFormat) override;
    void documentClose(int document, bool saveChanges) override;
    void quit(bool saveChanges) override;

private:
    void record(const QString& name, const QString& args = {});

    std::shared_ptr<ImpressScript> m_script;
    int m_id;
    bool m_quit = false;
    int m_documents = 0;
};
