/*
 * Runs the bank copy and hands its standard exceptions back as a reason text.
 */
#include "bank/BankImport.h"

#include "files/DataFolder.h"
#include "files/FileCopy.h"
#include "files/IoError.h"

#include <exception>
#include <new>

BankImportResult importBankFile(const QString& sourcePath, const QString& dataFolder)
{
    try {
        copyRegularFileOver(sourcePath, DataFolder::bankFile(dataFolder));
        // An empty reason means success.
        return {};
    } catch (const IoError& error) {
        return {error.message()};
    } catch (const std::bad_alloc&) {
        // Must precede the std::exception handler, a base class that would catch this too.
        return {outOfMemoryText()};
    } catch (const std::exception& error) {
        return {QString::fromLocal8Bit(error.what())};
    }
}
