// The conversion options a compare-files window keeps among its settings
// and the component converters read when they convert: one record for the
// PDF routes and one for presentations, with the window's first values.
#pragma once

#include <QString>
#include <QtGlobal>

namespace documents {

// The PDF options of the window that both PDF methods use.
struct PdfOptions
{
    QString sBCLPasswordUser;
    QString sBCLPasswordOwner;
    bool bBCLUsingPageRange = false;
    qint32 lBCLPageFrom = 1;
    qint32 lBCLPageTo = 1;
    qint32 lDupMaxDeltaX = 0;
    bool bBCLMergeParagraph = true;
    bool bBCLMergeText = true;
    bool bBCLPreserveTextPosition = false;
    bool bBCLShrinkFonts = false;
    bool bBCLAdjustFontNames = false;
    bool bBCLAdjustSpacing = false;
    bool bBCLExtractText = true;
    bool bBCLExtractImages = true;
    bool bBCLExtractHyperlinks = false;
    bool bBCLDetectHeader = false;
    qint32 lBCLImageFormat = 1;
    qint32 lBCLJPEGQuality = 0;
    qint32 lBCLConversionMethod = 3;
    qint32 lBCLDocumentType = 1;
};

// The presentation settings of the window.
struct PresentationOptions
{
    bool bConvertAllSlides = true;
    qint32 lFromSlideOriginal = 1;
    qint32 lToSlideOriginal = 2;
    qint32 lFromSlideModified = 1;
    qint32 lToSlideModified = 2;
    bool bShowSlideAndShapeNumber = false;
    bool bIncludeNotes = false;
    bool bIncludeNotesOnly = false;
};

} // namespace documents
