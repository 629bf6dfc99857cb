// The word processor as the presentation conversion control drives it: a
// new document per output, given the slide's page size, the slides pasted
// one per page and notes typed after them, saved in one of the word
// processor's formats. The members by the application's own names, over
// document numbers (1-based, stable while others close). The LibreOffice
// implementation serves real conversions; tests put a recording fake here.
//
// A slide travels as a picture file: the presentation application exports
// it and the word processor inserts it where a paste would go, so the
// desktop clipboard is never touched.
//
// Every member raises platform::com::AutomationError with the numbers of
// officeerrors.h.
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace platform::office {

// Selection.InsertBreak types the control uses.
enum WordBreakType : int {
    WordPageBreak = 7,
};

class SlideWordApplication
{
public:
    virtual ~SlideWordApplication() = default;

    // Application.Name: non-empty while the application answers.
    virtual QString name() = 0;
    // Application.DisplayAlerts and Visible (headless: kept, nothing shown).
    virtual void setDisplayAlerts(short level) = 0;
    virtual void setVisible(bool on) = 0;
    // Documents.Add: a new empty document; its number.
    virtual int documentsAdd() = 0;
    // PageSetup.PageHeight and PageWidth, in points.
    virtual void setPageHeight(int document, double points) = 0;
    virtual void setPageWidth(int document, double points) = 0;
    // Selection.InsertBreak at the end of the document.
    virtual void selectionInsertBreak(int document, int breakType) = 0;
    // Selection.Paste of a slide copied as a picture file: the picture,
    // scaled to fit the page, at the end of the document.
    virtual void selectionPastePicture(int document, const QString& pictureFile) = 0;
    // Selection.InsertParagraphAfter and InsertAfter at the end.
    virtual void selectionInsertParagraphAfter(int document) = 0;
    virtual void selectionInsertAfter(int document, const QString& text) = 0;
    // Document.SaveAs in one of the word processor's save formats
    // (saveformats.h); the document then has that name.
    virtual void documentSaveAs(int document, const QString& fileName, int fileFormat) = 0;
    // Document.Close(SaveChanges): with True, changes since the last save
    // are saved under the document's name; an unnamed document cannot be.
    virtual void documentClose(int document, bool saveChanges) = 0;
    // Application.Quit(SaveChanges): open documents are closed first.
    virtual void quit(bool saveChanges) = 0;
};

// Creates "Word.Application" for the presentation control. Throws
// AutomationError (ErrCannotStart) when the office cannot be started.
using SlideWordApplicationFactory = std::function<std::unique_ptr<SlideWordApplication>()>;

SlideWordApplicationFactory libreOfficeSlideWordFactory();

} // namespace platform::office
