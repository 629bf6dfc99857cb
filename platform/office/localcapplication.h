// The spreadsheet application over a private headless LibreOffice Calc.
#pragma once

#include "platform/office/calcapplication.h"
#include "platform/office/officeholder.h"

#include <memory>
#include <sys/types.h>

namespace platform::office {

// Declares a spreadsheet application whose callers reach workbooks and worksheets through plain
// int numbers and pass data as Qt values and Calc structs, so that no office type shows in the
// interface. The public face is CalcApplication; OfficeHolder is a private base, and three of its
// members are made public again by using declarations. Work on the office can go through runCall,
// while the workbook table stays hidden behind Books. After quit() the object is still there, but
// its office is not.
class LoCalcApplication : public CalcApplication, private OfficeHolder
{
public:
    // Starts the office; throws AutomationError(ErrCannotStart).
    LoCalcApplication();
    // Ends a still running office: an application object released without
    // Quit must not leave a process or profile behind.
    ~LoCalcApplication() override;

    QString version() override;
    bool isRunning() override;
    bool setting(CalcSetting which) override;
    void setSetting(CalcSetting which, bool on) override;
    void quit() override;

    int workbooksOpen(const CalcOpenArguments& args) override;
    int workbooksAdd() override;
    int workbooksCount() override;
    void workbooksClose() override;
    int activeWorkbook() override;

    void workbookActivate(int book) override;
    void workbookSaveAs(int book, const CalcSaveAsArguments& args) override;
    void setWorkbookSaved(int book, bool saved) override;
    void workbookClose(int book, bool saveChanges) override;
    void setDisplayFormulas(int book, bool on) override;

    int worksheetsCount(int book) override;
    QString worksheetName(int book, int sheet) override;
    int worksheetIndex(int book, const QString& name) override;
    int activeSheet(int book) override;
    void worksheetActivate(int book, int sheet) override;

    int worksheetsAdd(int book, int anchor, bool after) override;
    int worksheetCopy(int book, int sheet, int targetBook, int anchor, bool after) override;
    void worksheetDelete(int book, int sheet) override;
    void worksheetMove(int book, int sheet, int anchor, bool after) override;
    void setWorksheetName(int book, int sheet, const QString& name) override;
    void deleteRow(int book, int sheet, int row) override;
    void deleteColumn(int book, int sheet, int column) override;

    CalcRange usedRange(int book, int sheet) override;
    // Two neighbouring strings and three neighbouring bools: arguments in the wrong order still
    // compile, so check each call against this order.
    void replaceAll(int book, int sheet, const QString& what, const QString& replacement, bool lookAtPart,
                    bool matchCase, bool matchByte) override;
    void setNumberFormat(int book, int sheet, const QString& address, const QString& code) override;
    void clearRange(int book, int sheet, const QString& address) override;
    CalcCell lastUsedCell(int book, int sheet) override;
    QVariant cellValue(int book, int sheet, int row, int column) override;
    CalcBlock rangeGet(int book, int sheet, const QString& address, bool formulas) override;
    void rangeSet(int book, int sheet, int row, int column, const CalcBlock& block, bool formulas) override;

    // The office's call time limit, process id and folder.
    using OfficeHolder::processFolder;
    using OfficeHolder::processId;
    using OfficeHolder::setCallTimeout;

private:
    struct Books;
    // The callable returns nothing, so a result has to leave it through a captured variable.
    void runCall(const char* what, const std::function<void()>& fn);

    // Books is incomplete here, so the constructor and destructor must be defined where its full
    // definition is visible.
    std::unique_ptr<Books> m_books;
    int m_copies = 0;
    // Six flags, with only index 1 starting true; a setting that maps to an index above 5 needs a
    // larger array.
    bool m_settings[6] = {false, true, false, false, false, false};
};

} // namespace platform::office
