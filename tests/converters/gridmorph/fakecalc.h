// A spreadsheet application in memory that records the calls the control
// makes and answers as a script says: the workbooks it can open, creation
// failures, failures of single members, a process that dies. One script is
// shared by every application object a factory makes, so a test sees the
// whole conversation, creations and quits included.
//
// A text save writes the active sheet as comma-separated lines ending in
// CR LF; a workbook save writes "workbook:" and the sheet names.
#pragma once

#include "platform/com/com.h"
#include "platform/office/calcapplication.h"

#include <QMap>
#include <QStringList>

#include <memory>
#include <vector>

struct FakeSheet
{
    QString name;
    // Row by row; an empty text is an empty cell.
    QList<QStringList> rows;
};

struct CalcScript
{
    QStringList calls;
    int created = 0;
    int quits = 0;
    bool installed = true;
    // Workbook files the application can open, by path.
    QMap<QString, std::vector<FakeSheet>> files;
    // Member name -> error number it raises ("Open", "SaveAs", ...), with
    // the text "<member> failed".
    QMap<QString, int> failures;
    // Of SaveAs: only this call (1-based) fails; 0 = every call.
    int failSaveAsCall = 0;
    int saveAsCalls = 0;
    // Workbooks saved in the workbook format (-4143), by path.
    QMap<QString, std::vector<FakeSheet>> saved;
    // Settings each created application refuses to turn on.
    bool refuseAlerts = false;
};

class FakeCalc : public platform::office::CalcApplication
{
public:
    FakeCalc(std::shared_ptr<CalcScript> script, int id);

    QString version() override;
    bool isRunning() override;
    bool setting(platform::office::CalcSetting which) override;
    void setSetting(platform::office::CalcSetting which, bool on) override;
    void quit() override;
    int workbooksOpen(const platform::office::CalcOpenArguments& args) override;
    int workbooksAdd() override;
    int workbooksCount() override;
    void workbooksClose() override;
    int activeWorkbook() override;
    void workbookActivate(int book) override;
    void workbookSaveAs(int book, const platform::office::CalcSaveAsArguments& args) override;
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
    platform::office::CalcRange usedRange(int book, int sheet) override;
    void replaceAll(int book, int sheet, const QString& what, const QString& replacement, bool lookAtPart,
                    bool matchCase, bool matchByte) override;
    void setNumberFormat(int book, int sheet, const QString& address, const QString& code) override;
    void clearRange(int book, int sheet, const QString& address) override;
    platform::office::CalcCell lastUsedCell(int book, int sheet) override;
    QVariant cellValue(int book, int sheet, int row, int column) override;
    platform::office::CalcBlock rangeGet(int book, int sheet, const QString& address, bool formulas) override;
    void rangeSet(int book, int sheet, int row, int column, const platform::office::CalcBlock& block,
                  bool formulas) override;

    // The sheets of a workbook the application holds (1-based).
    const std::vector<FakeSheet>& sheets(int b) { return book(b).sheets; }

    // The process dies: every later call fails as a lost server.
    void kill() { m_gone = true; }

    static platform::office::CalcApplicationFactory factory(std::shared_ptr<CalcScript> script,
                                                            std::vector<FakeCalc*>* made = nullptr);

private:
    struct Book
    {
        std::vector<FakeSheet> sheets;
        int active = 1;
    };
    void record(const QString& call);
    void mayFail(const QString& member);
    Book& book(int n);
    FakeSheet& sheet(int b, int s);

    std::shared_ptr<CalcScript> m_script;
    int m_id;
    bool m_gone = false;
    std::vector<Book> m_books;
    int m_active = 0;
    bool m_settings[6] = {true, true, false, true, true, false};
};
