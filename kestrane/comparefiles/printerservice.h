// PrinterService: the system's list of printers and its default printer, as
// the print command reads and switches them. CupsPrinterService is the
// real one; tests give a fake.
#pragma once

#include <QString>
#include <QStringList>

class PrinterService
{
public:
    virtual ~PrinterService() = default;
    virtual QStringList printerNames() = 0;
    // "" when the system has no default printer.
    virtual QString defaultPrinter() = 0;
    // Makes name the default; "" leaves no default. False when refused.
    virtual bool setDefaultPrinter(const QString& name) = 0;
};

// Through the CUPS client library: the user's default destination, which
// every program that prints through CUPS takes as its default.
class CupsPrinterService : public PrinterService
{
public:
    QStringList printerNames() override;
    QString defaultPrinter() override;
    bool setDefaultPrinter(const QString& name) override;
};
