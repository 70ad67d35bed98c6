#pragma once
#include <QString>
#include <QVector>

namespace pos {

// One layout of a scale or label-printer barcode (a row of OZEL_BARKOD).
struct SpecialBarcodeLayout {
    int isaretKodu = 0;      // two-digit prefix, 20..29
    int fiyatMiktar = 1;     // 1: the number is a quantity, 2: a price
    int pluUzunluk = 5;
    int fmUzunluk = 5;
    int ondalikUzunluk = 0;

    int codeLength() const { return pluUzunluk + fmUzunluk + 3; }
    // A layout whose decimals take the whole number (or more) cannot be read.
    bool isValid() const;
};

struct SpecialBarcode {
    enum Kind { NotSpecial, WrongLength, Decoded };
    Kind kind = NotSpecial;
    QString plu;         // product code with its leading zeros, looked up in STOK.BARKOD
    int fiyatMiktar = 1; // as the layout says
    double value = 0;    // embedded quantity or price
};

// Cuts a scanned text by the first layout whose prefix it carries.
SpecialBarcode decodeSpecialBarcode(const QString& text, const QVector<SpecialBarcodeLayout>& layouts);

} // namespace pos
