#include "reports/registration.h"

#include "reports/cari_rapor.h"
#include "reports/kasa_rapor.h"
#include "reports/raporlar.h"

namespace reports {

namespace {

// One window of a kind at a time; it frees itself when closed.
template <class W>
TFrm_Raporlar::Opener opener()
{
    return [](int mode, QWidget* parent) {
        W* w = W::instance.open([&] { return new W(mode, parent); });
        ui::execModal(w);
    };
}

} // namespace

void registerWindows()
{
    TFrm_Raporlar::setOpener(TFrm_Raporlar::ReportWindow::Cari, opener<TFrm_Cari_Rapor>());
    TFrm_Raporlar::setOpener(TFrm_Raporlar::ReportWindow::Kasa, opener<TFrm_Kasa_Rapor>());
}

} // namespace reports
