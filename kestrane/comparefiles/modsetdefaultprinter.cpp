/*
 * Keeps one module-wide snapshot of the printer names and the default printer, and switches the
 * default against it through a replaceable service. RememberDefaultPrinter has to run first: until
 * it does, RestoreDefaultPrinter does nothing and SetTheDefaultPrinter finds no name in its empty
 * list.
 */
#include "kestrane/comparefiles/modsetdefaultprinter.h"

#include "kestrane/comparefiles/printerservice.h"

namespace modSetDefaultPrinter {

namespace {

std::shared_ptr<PrinterService>& service()
{
    static std::shared_ptr<PrinterService> s = std::make_shared<CupsPrinterService>();
    return s;
}

QString gRemembered;
bool gHaveRemembered = false;
QStringList gList;

} // namespace

PrinterService& printerService()
{
    return *service();
}

void setPrinterService(std::shared_ptr<PrinterService> s)
{
    // A null pointer brings the CUPS service back. The snapshot is dropped too, so that nothing
    // read from the old service is restored through the new one.
    service() = s ? std::move(s) : std::make_shared<CupsPrinterService>();
    gHaveRemembered = false;
    gRemembered.clear();
    gList.clear();
}

void RememberDefaultPrinter()
{
    // Read at every print command, so a printer added during the run can be
    // restored too.
    gList = printerService().printerNames();
    gRemembered = printerService().defaultPrinter();
    gHaveRemembered = true;
}

void RestoreDefaultPrinter()
{
    if (!gHaveRemembered)
        return;
    if (printerService().defaultPrinter() == gRemembered)
        return;
    if (gRemembered.isEmpty() || gList.contains(gRemembered))
        printerService().setDefaultPrinter(gRemembered);
}

bool SetTheDefaultPrinter(const QString& name)
{
    if (!gList.contains(name))
        return false;
    if (printerService().defaultPrinter() == name)
        return true;
    return printerService().setDefaultPrinter(name);
}

QString msDefaultPrinterName()
{
    return gRemembered;
}

QStringList List1()
{
    return gList;
}

} // namespace modSetDefaultPrinter
