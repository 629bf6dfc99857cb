// Gridmorph's workbook-changing methods against the recording spreadsheet
// application: every code and text of the sheet operations, the anchor
// words written back, and row and column deletion.
#include "converters/gridmorph/gridmorphctrl.h"
#include "fakecalc.h"

#include "platform/com/com.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform::com;
using gridmorph::GridmorphCtrl;

namespace {

// Runs the sheet, cell and copy methods of a GridmorphCtrl against a scripted spreadsheet
// application and checks return codes, error texts, raised events and saved workbooks. The fixture
// puts a three-sheet workbook into the script's files map; source sheets come from there, while
// results are looked up in the separate saved map under the target path. Most calls go through
// invoke by method name, so arguments that a method rewrites can be compared afterwards. One
// script serves a whole test, so tests clear saved and the event list where leftovers would blur a
// check, and compare quits with created to see that started instances ended.
class GridmorphSheetsTest : public ::testing::Test
{
protected:
    // The bytes in book.xls do not matter. The file has to exist because a missing source is
    // refused with -202, while its sheets and cells come from the script entry stored under the
    // same path. The folder out is not created here.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("KESTRANE_LIBRARY_PATH", KESTRANE_BIN_DIR);
        m_script = std::make_shared<CalcScript>();
        m_book = m_dir.filePath(QStringLiteral("book.xls"));
        m_target = m_dir.filePath(QStringLiteral("out/target.xls"));
        QFile f(m_book);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("fake");
        f.close();
        // Row n of sheet A holds n, bn, c, d and e, so row 2 reads 2, b2, c, d, e and the used
        // range is $A$1:$E$6. The first two columns tell which rows survived an operation; the
        // letters tell the columns apart.
        QList<QStringList> six;
        for (const char* r : {"1", "2", "3", "4", "5", "6"})
            six << QStringList{QLatin1String(r), QStringLiteral("b") + QLatin1String(r), QStringLiteral("c"),
                               QStringLiteral("d"), QStringLiteral("e")};
        m_script->files.insert(m_book,
                               {{QStringLiteral("A"), six}, {QStringLiteral("B"), {}}, {QStringLiteral("C"), {}}});
        m_ctl = std::make_unique<GridmorphCtrl>();
        m_ctl->setCalcFactory(FakeCalc::factory(m_script));
        // Keeps the first two arguments of a signal as one line, such as -204 Sheet specified does
        // not exist. A signal with fewer arguments leaves the part empty instead of failing,
        // because value() tolerates a missing index.
        connectAllSignals(m_ctl.get(), [this](const QString&, const QVariantList& args) {
            m_events << QStringLiteral("%1 %2").arg(args.value(0).toString(), args.value(1).toString());
        });
    }

    // Calls a method with the source and target first; the other arguments
    // come back as the method left them.
    int call(const char* member, QVariantList& rest, const QString& target = QString())
    {
        // An empty target stands for the fixture's own m_target. The two paths put in front here
        // are cut off again after the call, so rest keeps the same indexes the test used.
        QVariantList args{m_book, target.isEmpty() ? m_target : target};
        args += rest;
        const int code = invoke(m_ctl.get(), QLatin1String(member), args).toInt();
        rest = args.mid(2);
        return code;
    }

    // Gives the names in workbook order. With nothing saved under the target the list is empty, so
    // a missing save shows up as a plain mismatch.
    QStringList savedNames() const
    {
        QStringList names;
        for (const FakeSheet& s : m_script->saved.value(m_target))
            names << s.name;
        return names;
    }

    // Reads a zero-based column of the first saved sheet only, one entry per row. A row too short
    // for the column adds an empty string, so the length still tells how many rows are left.
    QStringList savedColumn(int column) const
    {
        QStringList values;
        const auto sheets = m_script->saved.value(m_target);
        if (!sheets.empty()) {
            for (const QStringList& row : sheets.front().rows)
                values << row.value(column);
        }
        return values;
    }

    QTemporaryDir m_dir;
    std::shared_ptr<CalcScript> m_script;
    QString m_book;
    QString m_target;
    std::unique_ptr<GridmorphCtrl> m_ctl;
    QStringList m_events;
};

TEST_F(GridmorphSheetsTest, EveryCodeAndTextOfTheSheetOperations)
{
    struct Case
    {
        const char* member;
        QVariantList rest;
        int code;
        const char* text;
        // Whether the failure also raises an event. Only the -208 row expects none; it is also the
        // one row that starts no application instance.
        bool raised;
        QString target;
    };
    // Several rows sit right at a limit. 1-1001 names one number more than the 1000 allowed, and
    // sheets 1 to 3 are the whole workbook, which may not be emptied. 3-2,5-4 holds nothing but
    // descending ranges and ends with its own text, different from the one for an empty list.
    const Case cases[] = {
        {"RenameSheet", {"Nope", "X"}, -216, "Sheet to rename does not exist.", true, {}},
        {"RenameSheet", {"A", "B"}, -200, "Cannot rename a sheet to the same name as another sheet.", true, {}},
        {"RenameSheet",
         {"A", "a:b"},
         -200,
         "A sheet name cannot contain any of these characters: : \\ / ? * [ ]",
         true,
         {}},
        {"MoveSheet", {"Nope", "", ""}, -215, "Sheet to move does not exist.", true, {}},
        {"MoveSheet", {"A", "Nope", ""}, -210, "SheetBefore or SheetAfter does not exist.", true, {}},
        {"AddSheet",
         {"B", "", "", false},
         -212,
         "Target Sheet already exists.  Set overwrite to TRUE to copy over existing sheet.",
         true,
         {}},
        {"AddSheet", {"New", "", "Nope", false}, -210, "SheetBefore or SheetAfter does not exist.", true, {}},
        {"DeleteSheet", {"", "", "Nope"}, -213, "Invalid or missing sheets specified.", true, {}},
        {"DeleteSheet", {"1", "3", ""}, -200, "A workbook must contain at least onevisible worksheet.", true, {}},
        {"DeleteRowsOrColumns", {"Nope", "1", false}, -204, "Sheet specified does not exist.", true, {}},
        {"DeleteRowsOrColumns",
         {"A", "1-1001", false},
         -200,
         "The row or column list holds more than 1000 numbers.",
         true,
         {}},
        {"DeleteRowsOrColumns", {"A", "", false}, -200, "Delete method of Range class failed", true, {}},
        {"DeleteRowsOrColumns",
         {"A", "3-2,5-4", false},
         -200,
         "The row or column list names no row or column.",
         true,
         {}},
        {"RenameSheet", {"A", "X"}, -208, "Target path folder does not exist", false, QStringLiteral("target.xls")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " "
                     + QVariant(c.rest).toStringList().join(QLatin1Char('|')).toStdString());
        m_events.clear();
        QVariantList rest = c.rest;
        EXPECT_EQ(call(c.member, rest, c.target), c.code);
        EXPECT_EQ(m_ctl->ErrorString(), QString::fromUtf8(c.text));
        EXPECT_EQ(m_events.size(), c.raised ? 1 : 0);
        EXPECT_FALSE(m_script->saved.contains(m_target)) << "nothing is saved on failure";
    }
    EXPECT_EQ(m_script->quits, m_script->created) << "every failure ended its instance";
    EXPECT_EQ(m_script->created, 1 + 13) << "the probe, then one instance per call but -208";

    // A missing source starts nothing either.
    QVariantList args{m_dir.filePath(QStringLiteral("none.xls")), m_target, QStringLiteral("A"), QStringLiteral("B")};
    EXPECT_EQ(invoke(m_ctl.get(), QStringLiteral("RenameSheet"), args).toInt(), -202);
    EXPECT_EQ(m_ctl->ErrorString(), QStringLiteral("Source File does not exist"));
    // The source and the sheet both exist for this last call, so -3 can only come from the
    // application being marked as not installed. A second control is made after the switch, since
    // m_ctl has already worked with an installed one.
    m_script->installed = false;
    GridmorphCtrl absent;
    absent.setCalcFactory(FakeCalc::factory(m_script));
    QString sheet = QStringLiteral("A"), name = QStringLiteral("X");
    EXPECT_EQ(absent.RenameSheet(m_book, m_target, sheet, name), -3);
}

// Each row starts again from sheets A, B and C, because results go to saved and are not put back
// into files here. The rows therefore do not depend on their order.
TEST_F(GridmorphSheetsTest, SheetOperationsAndTheirAnchors)
{
    struct Case
    {
        const char* member;
        QVariantList rest;
        QStringList sheets;
        // The arguments as the method leaves them. Surrounding quotes are dropped, and firstfirst
        // or lastlast, in upper or lower case, is replaced by the name of the sheet it stood for.
        // A sheet given by number keeps its number: moving 3 hands back 3, not C.
        QVariantList back;
    };
    // AddSheet without an anchor appends and reports C as the sheet it went after. Without a name
    // the fourth sheet becomes Sheet4, yet the name argument stays empty. MoveSheet without an
    // anchor changes nothing. In DeleteSheet the third argument names what stays: with both ends
    // empty and B given, A and C go; an unknown name there does no harm as long as 2 is given to
    // delete.
    const Case cases[] = {
        {"AddSheet", {"New", "", "", false}, {"A", "B", "C", "New"}, {"New", "", "C", false}},
        {"AddSheet", {"New", "FIRSTFIRST", "", false}, {"New", "A", "B", "C"}, {"New", "A", "", false}},
        {"AddSheet", {"\"B\"", "", "A", true}, {"A", "B", "C"}, {"B", "", "A", true}},
        {"AddSheet", {"", "C", "", false}, {"A", "B", "Sheet4", "C"}, {"", "C", "", false}},
        {"MoveSheet", {"A", "", "lastlast"}, {"B", "C", "A"}, {"A", "", "C"}},
        {"MoveSheet", {"3", "firstfirst", ""}, {"C", "A", "B"}, {"3", "A", ""}},
        {"MoveSheet", {"A", "", ""}, {"A", "B", "C"}, {"A", "", ""}},
        {"RenameSheet", {"\"2\"", "Two"}, {"A", "Two", "C"}, {"2", "Two"}},
        {"DeleteSheet", {"", "", "B"}, {"B"}, {"", "", "B"}},
        {"DeleteSheet", {"3", "1", ""}, {}, {"3", "1", ""}},
        {"DeleteSheet", {"2", "", "Nope"}, {"A", "C"}, {"2", "", "Nope"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " "
                     + QVariant(c.rest).toStringList().join(QLatin1Char('|')).toStdString());
        // Without this a call that saved nothing could pass on the sheets left by the row before
        // it.
        m_script->saved.clear();
        QVariantList rest = c.rest;
        const int code = call(c.member, rest);
        // An empty sheet list marks the row that is expected to fail. 3 to 1 covers all three
        // sheets just as 1 to 3 does, so the order of the ends does not matter, and there is no
        // saved book to compare.
        if (c.sheets.isEmpty()) {
            EXPECT_EQ(code, -200) << "the last sheet cannot go";
            continue;
        }
        EXPECT_EQ(code, 0) << m_ctl->ErrorString().toStdString();
        EXPECT_EQ(savedNames(), c.sheets);
        EXPECT_EQ(rest, c.back);
    }
}

// The numbers in a list mean positions before anything is deleted. Taking row 3 out first and then
// the new row 5 would remove the original 6 and leave 1, 2, 4, 5; the expected 1, 2, 4, 6 holds
// for 3,5 and 5,3 alike.
TEST_F(GridmorphSheetsTest, DeletesRowsAndColumnsOnce)
{
    struct Case
    {
        const char* list;
        bool columns;
        int column;
        QStringList values;
    };
    // A number given twice deletes once. A descending range alone takes its first number, so 5-2
    // removes row 5, but next to another entry it adds nothing: 5-2,6 removes row 6 only. Removing
    // columns 2 to 4 moves e from index 4 to index 1.
    const Case cases[] = {
        {"3,5", false, 0, {"1", "2", "4", "6"}},          {"5,3", false, 0, {"1", "2", "4", "6"}},
        {"3,3", false, 0, {"1", "2", "4", "5", "6"}},     {"5-2", false, 0, {"1", "2", "3", "4", "6"}},
        {"5-2,6", false, 0, {"1", "2", "3", "4", "5"}},   {"*", false, 0, {}},
        {"2-4", true, 1, {"e", "e", "e", "e", "e", "e"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        m_script->saved.clear();
        QVariantList rest{QStringLiteral("\"A\""), QLatin1String(c.list), c.columns};
        EXPECT_EQ(call("DeleteRowsOrColumns", rest), 0) << m_ctl->ErrorString().toStdString();
        EXPECT_EQ(savedColumn(c.column), c.values);
        EXPECT_EQ(rest.at(0).toString(), QStringLiteral("A"));
    }
    // One term for each row case, in table order. The star accounts for 1000 deletions although
    // the sheet has six rows, and the column case adds no such entry.
    EXPECT_EQ(m_script->calls.filter(QStringLiteral("Delete row")).size(), 2 + 2 + 1 + 1 + 1 + 1000);
}

TEST_F(GridmorphSheetsTest, CellOperationsPassTheirArgumentsAsGiven)
{
    // A number format: backslashes become slashes, quotes go; the caller
    // gets the format applied back.
    QVariantList rest{QStringLiteral("\"A\""), QString(), QStringLiteral("dd\\mm\\yyyy \"x\"")};
    EXPECT_EQ(call("ChangeNumberFormat", rest), 0);
    // The empty range argument comes back filled with the used range of the sheet, next to the
    // unquoted sheet name.
    EXPECT_EQ(rest, (QVariantList{"A", "$A$1:$E$6", "dd/mm/yyyy x"}));
    // Drops the recorded text up to its first colon. Taking everything from field 1 onwards keeps
    // the later colon inside $A$1:$E$6.
    EXPECT_EQ(m_script->calls.filter(QStringLiteral("NumberFormat")).value(0).section(QLatin1Char(':'), 1),
              QStringLiteral("NumberFormat $A$1:$E$6 = dd/mm/yyyy x"));

    // Sheet 1 is A by position. The text b2 occurs once, in the second row and second column,
    // which is index 1 of column 1 below.
    rest = QVariantList{QStringLiteral("1"), QStringLiteral("b2"), QStringLiteral("x"), false, true, false};
    EXPECT_EQ(call("SearchAndReplaceCellContent", rest), 0);
    EXPECT_EQ(savedColumn(1).value(1), QStringLiteral("x"));
    EXPECT_EQ(m_script->calls.filter(QStringLiteral("Replace")).value(0).section(QLatin1Char(':'), 1),
              QStringLiteral("Replace b2 x 2 False False"));

    m_script->saved.clear();
    rest = QVariantList{QStringLiteral("A")};
    EXPECT_EQ(call("TransposeSheetData", rest), 0);
    // The old first row has become the first column, so there are five values where the sheet had
    // six rows.
    EXPECT_EQ(savedColumn(0), (QStringList{"1", "b1", "c", "d", "e"}));
    EXPECT_TRUE(m_script->calls.filter(QStringLiteral("Add sheet")).isEmpty()) << "no helper sheet";

    struct Case
    {
        const char* member;
        QVariantList rest;
    };
    const Case missing[] = {
        {"TransposeSheetData", {"Nope"}},
        {"ChangeNumberFormat", {"Nope", "", "0"}},
        {"SearchAndReplaceCellContent", {"Nope", "a", "b", false, false, false}},
    };
    for (const auto& c : missing) {
        m_events.clear();
        m_script->saved.clear();
        QVariantList args = c.rest;
        EXPECT_EQ(call(c.member, args), -204) << c.member;
        EXPECT_EQ(m_events, QStringList{"-204 Sheet specified does not exist."});
        EXPECT_TRUE(m_script->saved.isEmpty());
    }
    rest = QVariantList{QString(), QString(), QStringLiteral("new"), QString()};
    EXPECT_EQ(call("ChangePassword", rest), 0);
    EXPECT_EQ(m_script->quits, m_script->created);
}

} // namespace

namespace {

TEST_F(GridmorphSheetsTest, CopiesAreasBetweenWorkbooks)
{
    const QString target = m_dir.filePath(QStringLiteral("copy/target.xls"));
    // Takes only the arguments that vary. The method's own order is source, source sheet, source
    // range, target, target sheet, position and three flags, the first of which stays false
    // throughout this test.
    const auto copy = [&](const char* from, const char* to, const char* sheet, bool copyName, bool add) {
        QVariantList args{m_book,
                          QStringLiteral("A"),
                          QLatin1String(from),
                          target,
                          QLatin1String(sheet),
                          QLatin1String(to),
                          false,
                          copyName,
                          add};
        return invoke(m_ctl.get(), QStringLiteral("CopySheetData"), args).toInt();
    };
    const auto rows = [&] {
        QStringList out;
        const auto sheets = m_script->saved.value(target);
        for (const QStringList& row : sheets.empty() ? QList<QStringList>() : sheets.front().rows)
            out << row.join(QLatin1Char(','));
        return out;
    };
    // A missing target is made with one sheet of the given name.
    EXPECT_EQ(copy("A1:B2", "", "Out", false, false), 0);
    EXPECT_EQ(m_script->saved.value(target).size(), 1u);
    EXPECT_EQ(m_script->saved.value(target).front().name, QStringLiteral("Out"));
    EXPECT_EQ(rows(), (QStringList{"1,b1", "2,b2"}));
    // Makes the first result the existing target for the calls below. The entry is not updated
    // again, so every case adds to the rows 1,b1 and 2,b2 alone.
    m_script->files.insert(target, m_script->saved.value(target));

    struct Case
    {
        const char* from;
        const char* to;
        QStringList rows;
    };
    // The position is a word in either letter case or a cell address. RIGHT puts b1 into the first
    // free column of row 1. With two areas the second lands under the first, giving 4,b4 and then
    // 5. C3 starts in the third column, so its row begins with two empty fields.
    const Case cases[] = {
        {"A3:A3", "below", {"1,b1", "2,b2", "3"}},
        {"B1:B1", "RIGHT", {"1,b1,b1", "2,b2"}},
        {"A4:B4,A5", "below", {"1,b1", "2,b2", "4,b4", "5"}},
        {"A6:B6", "C3", {"1,b1", "2,b2", ",,6,b6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(copy(c.from, c.to, "Out", false, false), 0) << m_ctl->ErrorString().toStdString();
        EXPECT_EQ(rows(), c.rows);
    }

    struct Refusal
    {
        const char* sheet;
        bool copyName;
        bool add;
        int code;
    };
    // A named sheet that the target lacks gives -205 when adding is off. Adding with neither a
    // name nor the source's name to use gives -206.
    const Refusal refusals[] = {
        {"Nope", false, false, -205},
        {"", false, true, -206},
    };
    for (const auto& r : refusals) {
        m_script->saved.clear();
        EXPECT_EQ(copy("A1", "", r.sheet, r.copyName, r.add), r.code);
        EXPECT_TRUE(m_script->saved.isEmpty()) << "nothing saved";
    }
    EXPECT_TRUE(m_events.isEmpty()) << "the range copy reports through its codes";

    // A failing second area leaves the target as it was and says so.
    m_script->failures.insert(QStringLiteral("SaveAs"), 1004);
    m_script->saved.clear();
    QVariantList args{
        m_book, QStringLiteral("A"), QStringLiteral("A1,ZZ"), target, QStringLiteral("Out"), QString(), false, false,
        false};
    EXPECT_EQ(invoke(m_ctl.get(), QStringLiteral("CopySheetData"), args).toInt(), -200);
    EXPECT_TRUE(m_script->saved.isEmpty());
    EXPECT_EQ(m_script->quits, m_script->created);

    // A wildcard in the target path has a code of its own, -207, although source and sheet are
    // valid.
    QVariantList wild{m_book,
                      QStringLiteral("A"),
                      QString(),
                      m_dir.filePath(QStringLiteral("*.xls")),
                      QStringLiteral("Out"),
                      QString(),
                      false,
                      false,
                      false};
    EXPECT_EQ(invoke(m_ctl.get(), QStringLiteral("CopySheetData"), wild).toInt(), -207);
}

} // namespace

namespace {

TEST_F(GridmorphSheetsTest, CopiesSheetsIntoAnotherOrTheSameWorkbook)
{
    const QString other = m_dir.filePath(QStringLiteral("other.xls"));
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // B is in both workbooks, so copying it provokes a name clash, while X is only here and serves
    // as the anchor.
    m_script->files.insert(other, {{QStringLiteral("X"), {}}, {QStringLiteral("B"), {}}});
    // The pointer back receives the arguments after the call; index 5 there is the after anchor.
    const auto copy = [&](const QString& target, const char* sheets, const char* name, const char* before,
                          const char* after, int action, QVariantList* back = nullptr) {
        QVariantList args{
            m_book, QLatin1String(sheets), target, QLatin1String(name), QLatin1String(before), QLatin1String(after),
            action};
        const int code = invoke(m_ctl.get(), QStringLiteral("CopySheet"), args).toInt();
        if (back)
            *back = args;
        return code;
    };
    const auto names = [&](const QString& path) {
        QStringList out;
        for (const FakeSheet& s : m_script->saved.value(path))
            out << s.name;
        return out;
    };

    struct Case
    {
        const char* sheets;
        const char* name;
        const char* before;
        const char* after;
        int action;
        int code;
        QStringList result;
    };
    // Appended sheets keep their order, and a clashing B becomes B (2). Before X, each sheet goes
    // in front of the one copied just before it: A, then B (2), then C, which reads C, B (2), A,
    // X. For a sheet that already exists, action 0 adds the numbered copy, 1 and 2 leave a single
    // B, and 3 refuses with -212.
    const Case cases[] = {
        {"1-3", "", "", "", 0, 0, {"X", "B", "A", "B (2)", "C"}},
        {"1-3", "", "X", "", 0, 0, {"C", "B (2)", "A", "X", "B"}},
        {"A", "New", "", "lastlast", 0, 0, {"X", "B", "New"}},
        {"B", "", "", "X", 1, 0, {"X", "B"}},
        {"B", "", "", "", 2, 0, {"X", "B"}},
        {"B", "", "", "", 3, -212, {}},
        {"A", "", "Nope", "", 0, -210, {}},
        {"Nope", "", "", "", 0, -204, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sheets) + " " + c.before + c.after);
        m_script->saved.clear();
        m_events.clear();
        EXPECT_EQ(copy(other, c.sheets, c.name, c.before, c.after, c.action), c.code);
        EXPECT_EQ(names(other), c.result);
        // These texts differ from those of the other sheet methods for the same codes: -210 has no
        // full stop here, -212 ends differently and -204 speaks of the source sheet. They cannot
        // share one table.
        const QMap<int, QString> texts{
            {-212, QStringLiteral("Target Sheet already exists.  Set options differently to overwrite.")},
            {-210, QStringLiteral("SheetBefore or SheetAfter does not exist")},
            {-204, QStringLiteral("Source Sheet does not exist.")}};
        if (c.code != 0) {
            EXPECT_EQ(m_ctl->ErrorString(), texts.value(c.code));
            // -204 follows the resolver's own -11 event; the others raise theirs.
            EXPECT_EQ(m_events.size(), 1);
        }
    }
    EXPECT_EQ(m_ctl->ErrorString(), QStringLiteral("Source Sheet does not exist."));

    // Into itself: through a working copy that is gone afterwards, also
    // when the copy fails.
    m_script->saved.clear();
    QVariantList back;
    EXPECT_EQ(copy(m_book, "A", "", "", "", 0, &back), 0);
    EXPECT_EQ(names(m_book), (QStringList{"A", "B", "C", "A (2)"}));
    // With both anchors empty the after argument comes back as the word lastlast itself, unlike
    // AddSheet, which reports the name of the last sheet.
    EXPECT_EQ(back.at(5).toString(), QStringLiteral("lastlast"));
    EXPECT_EQ(m_script->calls.filter(QStringLiteral("Open Brevant_book.xls")).size(), 1);
    EXPECT_EQ(copy(m_book, "A", "", "Nope", "", 0), -210);
    // Looks at the real folder after one successful and one failed copy, so a working file left by
    // either would be listed.
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("Brevant_*")}), QStringList());

    // A target made by a call that then fails is removed again.
    const QString fresh = m_dir.filePath(QStringLiteral("fresh.xls"));
    EXPECT_EQ(copy(fresh, "A", "", "Nope", "", 0), -210);
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_EQ(m_script->quits, m_script->created);
}

} // namespace
