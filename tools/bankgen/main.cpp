// Writes a synthetic question bank, and with --figures the images it names.
//   bankgen [--national] [--utf8] [--questions N] [--seed N] [--figures FOLDER] BANK

#include "BankGenerator.h"
#include "FigureGenerator.h"
#include "files/IoError.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>

// Exits with 2 and the help text on a wrong command line, with 1 and the message when an IoError
// stops the writing, else with 0.
int main(int argc, char* argv[])
{
    // Qt chooses its platform plugin when QGuiApplication is built, so the variable is set before
    // that. The offscreen plugin lets the tool run without a display; a platform the caller has
    // set stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a synthetic question bank."));
    parser.addHelpOption();
    const QCommandLineOption national(
        QStringLiteral("national"), QStringLiteral("The layout of the national bank of 2025 (else the classic one)."));
    const QCommandLineOption utf8(QStringLiteral("utf8"),
                                  QStringLiteral("UTF-8 with LF (else GBK with CR LF); --national only."));
    const QCommandLineOption questions(QStringLiteral("questions"), QStringLiteral("How many questions (1400)."),
                                       QStringLiteral("N"), QStringLiteral("1400"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the text."), QStringLiteral("N"),
                                  QString::number(BankGenerator::DefaultSeed));
    const QCommandLineOption figures(QStringLiteral("figures"),
                                     QStringLiteral("Folder to write the figures into; --national only."),
                                     QStringLiteral("FOLDER"));
    parser.addOptions({national, utf8, questions, seed, figures});
    parser.addPositionalArgument(QStringLiteral("BANK"), QStringLiteral("The bank file to write."));
    parser.process(application);

    bool countOk = false;
    bool seedOk = false;
    // A text that is no number gives 0 and sets the flag to false, so both flags are tested before
    // the values are used.
    const qsizetype count = parser.value(questions).toLongLong(&countOk);
    const std::uint64_t seedValue = parser.value(seed).toULongLong(&seedOk);
    // Besides a missing or extra path and a count below 1, this turns down --utf8 and --figures
    // without --national, since the classic branch below reads neither.
    if (parser.positionalArguments().size() != 1 || !countOk || count < 1 || !seedOk
        || (!parser.isSet(national) && (parser.isSet(utf8) || parser.isSet(figures)))) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }
    const QString bank = parser.positionalArguments().front();
    try {
        if (!parser.isSet(national)) {
            BankGenerator::writeBank(bank, count, seedValue);
            return 0;
        }
        const auto form = parser.isSet(utf8) ? BankGenerator::TextForm::Utf8Lf : BankGenerator::TextForm::GbkCrLf;
        BankGenerator::writeNationalBank(bank, count, form, seedValue);
        // Runs after the bank is written, so an error thrown by a figure leaves the bank file in
        // place.
        if (parser.isSet(figures)) {
            const QString folder = parser.value(figures);
            // Makes missing parent folders too; a folder that exists already is no error.
            QDir().mkpath(folder);
            // Asks for the figure name of each question number from 1 to count; an empty name
            // means that nothing is written for it.
            for (qsizetype number = 1; number <= count; ++number) {
                const QString name = BankGenerator::nationalFigure(number);
                if (!name.isEmpty())
                    FigureGenerator::writeFigure(folder + u'/' + name, name);
            }
        }
    } catch (const IoError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
