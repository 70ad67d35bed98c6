#pragma once
#include "pos/lineentry.h"

// "Miktar Giriş": a new quantity for the focused line. Opened by a product button on the
// line it has just added (its "İptal" removes that line again) or by "MİKTAR" on any line.
class TFrm_MiktarGiris : public pos::LineEntryDialog {
    Q_OBJECT
public:
    enum class Mod { YeniSatir, MevcutSatir };
    TFrm_MiktarGiris(pos::QuickSale* sale, Mod mod, QWidget* parent = nullptr);
    Mod mode() const { return m_mod; }

protected:
    void cancelled() override;

private:
    Mod m_mod;
};
