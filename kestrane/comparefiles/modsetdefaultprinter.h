// The default-printer switch around the print command: the printer the
// user picks in the print dialog becomes the system default while the
// editor prints on it, and the printer that was the default before is made
// the default again afterwards, whether the printout succeeded, failed or
// was cancelled (DefaultPrinterSwitch does that on every path).
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class PrinterService;

namespace modSetDefaultPrinter {

// The service used; CUPS unless a test put another in its place.
PrinterService& printerService();
void setPrinterService(std::shared_ptr<PrinterService> service);

// Reads the list of printers and remembers the present default.
void RememberDefaultPrinter();
// Makes the remembered printer the default again when it is in the list
// (and leaves no default when there was none).
void RestoreDefaultPrinter();
// Makes a printer of the list the default; false when it is not in the
// list or the system refused.
bool SetTheDefaultPrinter(const QString& name);

QString msDefaultPrinterName();
QStringList List1();

} // namespace modSetDefaultPrinter

class DefaultPrinterSwitch
{
public:
    DefaultPrinterSwitch() { modSetDefaultPrinter::RememberDefaultPrinter(); }
    ~DefaultPrinterSwitch() { modSetDefaultPrinter::RestoreDefaultPrinter(); }
    DefaultPrinterSwitch(const DefaultPrinterSwitch&) = delete;
    DefaultPrinterSwitch& operator=(const DefaultPrinterSwitch&) = delete;
};
