#pragma once
#include "pos/lineentry.h"

// "Fiyat Giriş": a new unit price for the focused line.
class TFrm_FiyatGiris : public pos::LineEntryDialog {
    Q_OBJECT
public:
    explicit TFrm_FiyatGiris(pos::QuickSale* sale, QWidget* parent = nullptr);
};
