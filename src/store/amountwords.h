#pragma once
#include <QString>
#include <QStringView>
#include <optional>

// Amounts written out in words for the printouts ([Fatura_Yazi], [Belge_Yazi], [Kasa_Yazi] and
// their _DVZ and _Doviz forms). Amounts of up to 18 integer digits can be written; anything
// larger, and NaN or infinity, gives an empty text.
namespace amountwords {

enum class Form {
    Lira,    // "BİNİKİYÜZOTUZDÖRT.TL / ELLİALTI.Kr "  kuruş cut, not rounded
    Dvz,     // "BİNİKİYÜZOTUZDÖRT VE %56 "             foreign currency, cents as digits
    English, // "one thousand two hundred thirty four %56"  cents rounded
};

QString words(Form form, double amount);
// The same from a plain decimal text ("-1234.56" or "1234,56"), for amounts a double cannot
// carry exactly; an empty text for anything else.
QString wordsOfDecimal(Form form, QStringView decimal);

inline QString yazi(double amount) { return words(Form::Lira, amount); }
inline QString yaziDvz(double amount) { return words(Form::Dvz, amount); }
inline QString yaziDoviz(double amount) { return words(Form::English, amount); }

// Form a report variable asks for, by the ending of its name (any case): "Kasa_Yazi" Lira,
// "Fatura_Yazi_DVZ" Dvz, "Belge_Yazi_Doviz" English; nullopt for other names.
std::optional<Form> formOfVariable(QStringView name);

} // namespace amountwords
