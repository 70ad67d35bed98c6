/*
 * Settings page for a date kept in the DONEM_KILIDI column of the settings row. The constructor
 * reads the stored date, shows it and lets only an administrator edit it. save writes only when
 * the date changed, and asks first when the date moves earlier or is cleared.
 */
#include "shell/donem_kilidi.h"

#include "store/datamodule.h"
#include "store/datamodule_firma.h"
#include "ui/dateedit.h"
#include "ui/errorbox.h"
#include "ui/messageservice.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace shell {

namespace {
// Column of Tbl_Tanimlar that holds the lock date; a null value means no lock.
const QString kColumn = QStringLiteral("DONEM_KILIDI");
}

DonemKilidiPage::DonemKilidiPage(QWidget* parent) : SettingsPage(parent)
{
    m_tarih = new ui::DateEdit(this);
    m_tarih->setObjectName(QStringLiteral("ed_donem_kilidi"));
    auto* note = new QLabel(QStringLiteral("Bu tarih ve öncesi tarihli faturalar, irsaliyeler, siparişler, stok, cari ve kasa "
                                           "fişleri ile hızlı satışlar eklenemez, değiştirilemez, silinemez.\n"
                                           "Boş bırakılırsa dönem kilidi yoktur. Tarihi geri almak işlem geçmişine yazılır."),
                            this);
    note->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Kilitli Dönem Sonu :"), m_tarih);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addStretch();

    TFrm_DataModule* dm = TFrm_DataModule::instance();
    // Loaded inside ui::guarded; if reading fails, m_stored stays an invalid QDate, and save later
    // compares against that.
    ui::guarded(this, [&] {
        dm->openSettings();
        m_stored = dm->Tbl_Tanimlar->value(kColumn).toDate();
    });
    m_tarih->setDate(m_stored);
    const TFrm_DataModule_Firma* firma = TFrm_DataModule_Firma::instance();
    // A missing company data module also leaves the editor disabled.
    m_tarih->setEnabled(firma && firma->isAdministrator());
}

bool DonemKilidiPage::save()
{
    const QDate chosen = m_tarih->date();
    if (chosen == m_stored)
        return true;
    // Stored 31.03 and chosen 28.02 (or cleared) gives back = true and a question; chosen 30.04
    // moves forward with no question. With no stored date, back is always false.
    const bool back = m_stored.isValid() && (!chosen.isValid() || chosen < m_stored);
    if (back
        && !ui::MessageService::question(
            QStringLiteral("Dönem kilidi %1 tarihinden %2 geri alınıyor; bu dönemin belgeleri yeniden değiştirilebilecek.\n"
                           "Devam edilsin mi?")
                .arg(m_stored.toString(QStringLiteral("dd.MM.yyyy")),
                     chosen.isValid() ? chosen.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" tarihine")
                                      : QStringLiteral("tamamen")),
            this))
        return false;
    // Returns whether the guarded write finished; a cleared editor writes a null QVariant, which
    // removes the lock.
    return ui::guarded(this, [&] {
        TFrm_DataModule* dm = TFrm_DataModule::instance();
        dm->openSettings();
        dm->Tbl_Tanimlar->setValue(kColumn, chosen.isValid() ? QVariant(chosen) : QVariant());
    });
}

} // namespace shell
