#include "mvo/comparefiles/documentconversion.h"

#include <QStringList>

namespace {

class UnavailableConverter : public DocumentConverterClassic
{
public:
    bool ConvertWordDocToText(const QString&, const QString&) override
    {
        return fail(QStringLiteral("word-processor documents"));
    }
    bool ConvertPDFDoc(const QString&, const QString&) override { return fail(QStringLiteral("PDF documents")); }
    bool ConvertExcelDocToText(const QString&, const QString&, const QString&, bool, const QString&,
                               const QString&) override
    {
        return fail(QStringLiteral("spreadsheets"));
    }
    bool SpecialProcessing(int, const QString&) override { return fail(QStringLiteral("text post-processing")); }
    QString lastError() const override { return m_error; }

private:
    bool fail(const QString& what)
    {
        m_error = QStringLiteral("The conversion of %1 is not available").arg(what);
        return false;
    }
    QString m_error;
};

std::shared_ptr<DocumentConverterClassic>& current()
{
    static std::shared_ptr<DocumentConverterClassic> converter = std::make_shared<UnavailableConverter>();
    return converter;
}

} // namespace

DocumentKindClassic DocumentKindOf(const QString& path, bool htmlCompareSource)
{
    const QString upper = path.toUpper();
    // The office's own formats count by the name's whole extension only,
    // each beside its counterpart: a folder "a.ods" or a name "x.odt.txt"
    // is not a document of that kind.
    const QString name = upper.mid(upper.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    if (upper.contains(QLatin1String(".XLS")) || extension == QLatin1String(".ODS"))
        return DocumentKindClassic::Spreadsheet;
    static const QStringList word{QStringLiteral(".BK"),  QStringLiteral(".TMP"), QStringLiteral(".RTF"),
                                  QStringLiteral(".REG"), QStringLiteral(".WPD"), QStringLiteral(".WPS"),
                                  QStringLiteral(".MCW"), QStringLiteral(".ANS"), QStringLiteral(".ASC"),
                                  QStringLiteral(".DOC")};
    for (const QString& ending : word) {
        if (upper.contains(ending))
            return DocumentKindClassic::WordProcessor;
    }
    if (extension == QLatin1String(".ODT"))
        return DocumentKindClassic::WordProcessor;
    if (!htmlCompareSource && (upper.contains(QLatin1String(".HTML")) || upper.contains(QLatin1String(".HTM"))))
        return DocumentKindClassic::WordProcessor;
    if (upper.contains(QLatin1String(".PDF")))
        return DocumentKindClassic::Pdf;
    return DocumentKindClassic::Copy;
}

void SetDocumentConverterClassic(std::shared_ptr<DocumentConverterClassic> converter)
{
    current() = converter ? std::move(converter) : std::make_shared<UnavailableConverter>();
}

DocumentConverterClassic& DocumentConverter()
{
    return *current();
}
