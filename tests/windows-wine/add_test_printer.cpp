// Gives a fresh Wine prefix a default printer, so that File > Page Setup shows the system's
// printer dialog as it does on a Windows machine (Qt shows no dialog when there is no printer).
// The printer prints to a file through Wine's PostScript driver; no print server is involved.
#include <windows.h>
#include <winspool.h>

#include <cstdio>

int main()
{
    wchar_t driverName[] = L"Wine PostScript Driver";
    wchar_t environment[] = L"Windows x64";
    wchar_t driverFile[] = L"wineps.drv";
    wchar_t dataFile[] = L"generic.ppd";
    DRIVER_INFO_3W driver = {};
    driver.cVersion = 3;
    driver.pName = driverName;
    driver.pEnvironment = environment;
    driver.pDriverPath = driverFile;
    driver.pDataFile = dataFile;
    driver.pConfigFile = driverFile;
    if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<BYTE*>(&driver))) {
        std::fprintf(stderr, "add_test_printer: AddPrinterDriver failed (%lu)\n", GetLastError());
        return 1;
    }

    wchar_t printerName[] = L"Test Printer";
    wchar_t port[] = L"FILE:";
    wchar_t processor[] = L"WinPrint";
    wchar_t dataType[] = L"RAW";
    PRINTER_INFO_2W printer = {};
    printer.pPrinterName = printerName;
    printer.pPortName = port;
    printer.pDriverName = driverName;
    printer.pPrintProcessor = processor;
    printer.pDatatype = dataType;
    printer.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    HANDLE handle = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&printer));
    if (!handle) {
        std::fprintf(stderr, "add_test_printer: AddPrinter failed (%lu)\n", GetLastError());
        return 1;
    }
    ClosePrinter(handle);
    if (!SetDefaultPrinterW(printerName)) {
        std::fprintf(stderr, "add_test_printer: SetDefaultPrinter failed (%lu)\n", GetLastError());
        return 1;
    }
    return 0;
}
