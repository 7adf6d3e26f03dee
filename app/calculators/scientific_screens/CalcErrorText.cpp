/*
 * Turns an error message of the calculator engine into a translated one by comparing its Italian
 * text. The whole message is looked up first, then a known prefix whose remainder becomes the
 * detail, then the shape of a function name, a colon and a reason. The comparison is exact, so the
 * literals here have to stay equal to the engine's wording, including spaces and punctuation.
 */
#include "app/calculators/scientific_screens/CalcErrorText.h"

#include "app/core/i18n/LocalizationProvider.h"

namespace dorvilex::calculators {

QString calcErrorText(const QString& message)
{
    // Whole messages first, then the ones that end in what they name.
    static const struct {
        const char* message;
        const char* key;
    } whole[] = {
        {"Espressione vuota", "ui.sc_err_empty"},
        {"Risultato non definito", "ui.sc_err_undefined"},
        {"Parentesi \")\" di troppo", "ui.sc_err_extraParen"},
        {"Espressione incompleta", "ui.sc_err_incomplete"},
        {"Divisione per zero", "ui.sc_err_divZero"},
        {"Potenza non definita", "ui.sc_err_power"},
        {"Fattoriale troppo grande", "ui.sc_err_factBig"},
        {"Fattoriale solo di interi ≥ 0", "ui.sc_err_factInt"},
        {"Manca la parentesi \")\"", "ui.sc_err_missingParen"},
        {"tan non definita", "ui.sc_err_tan"},
        {"Radice di numero negativo", "ui.sc_err_sqrtNeg"},
        {"Espressione troppo lunga", "ui.sc_err_tooLong"},
        {"Espressione troppo annidata", "ui.sc_err_tooDeep"},
    };
    // Decoded as UTF-8 because one of the messages contains "≥"; the translation keys are plain
    // ASCII.
    for (const auto& w : whole)
        if (message == QString::fromUtf8(w.message))
            return core::tr(QString::fromLatin1(w.key));
    static const struct {
        const char* prefix;
        const char* key;
    } prefixed[] = {
        {"Nome sconosciuto: ", "ui.sc_err_unknownName"},
        {"Inatteso: ", "ui.sc_err_unexpected"},
        {"Funzione sconosciuta: ", "ui.sc_err_unknownFunction"},
        {"Numero non valido: ", "ui.sc_err_badNumber"},
        {"Carattere non valido: ", "ui.sc_err_badChar"},
    };
    // "Nome sconosciuto: foo" matches the first prefix, and mid(prefix.size()) leaves "foo" as the
    // detail.
    for (const auto& p : prefixed) {
        const QString prefix = QString::fromUtf8(p.prefix);
        if (message.startsWith(prefix))
            return core::tr(QString::fromLatin1(p.key),
                            {{QStringLiteral("detail"), message.mid(prefix.size())}});
    }
    // "asin: dominio [-1, 1]" and "ln: argomento deve essere > 0".
    const qsizetype colon = message.indexOf(QStringLiteral(": "));
    // indexOf gives -1 without a separator and 0 when no name stands before it; neither is split.
    if (colon > 0) {
        const QString name = message.left(colon);
        const QString rest = message.mid(colon + 2);
        // In "asin: dominio [-1, 1]" the colon is at 4, so the name is "asin" and the rest starts
        // at 6. Dropping the 8 characters of "dominio " leaves "[-1, 1]" as the range.
        if (rest.startsWith(QStringLiteral("dominio ")))
            return core::tr(QStringLiteral("ui.sc_err_domain"),
                            {{QStringLiteral("detail"), name}, {QStringLiteral("range"), rest.mid(8)}});
        if (rest == QStringLiteral("argomento deve essere > 0"))
            return core::tr(QStringLiteral("ui.sc_err_logDomain"), {{QStringLiteral("detail"), name}});
    }
    return message;
}

}  // namespace dorvilex::calculators
