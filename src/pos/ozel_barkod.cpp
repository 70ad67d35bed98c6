/*
 * List window over Tbl_Ozel_Barkod from the shared data module, with a filterable grid, add, edit,
 * delete and close buttons. Add and edit put the dataset into append or edit state and then open
 * the modal TFrm_OzelBarkod_Kart, which posts or cancels that row itself. A change of grid row
 * moves the dataset's current row, except while the dataset is editing. Delete removes the current
 * row, commits Tr_Edit1 and refreshes.
 */
#include "ozel_barkod.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "ozelbarkod_kart.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "ui/datagrid.h"
#include "ui/enterastab.h"
#include "ui/errorbox.h"
#include "ui/lookup.h"
#include "ui/messageservice.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TFrm_Ozel_Barkod::TFrm_Ozel_Barkod(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TFrm_Ozel_Barkod"));
    setWindowTitle(QStringLiteral("Özel Barkod Tanımları"));
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    m_model = new data::DataSetModel(dm->Tbl_Ozel_Barkod, this);
    // Maps the two FIYAT_MIKTAR codes to their captions so the grid column shows text instead of
    // the stored code.
    auto* kinds = new ui::Lookup({{codes::FiyatMiktar::Miktar, codes::fiyatMiktarCaption(codes::FiyatMiktar::Miktar)},
                                  {codes::FiyatMiktar::Fiyat, codes::fiyatMiktarCaption(codes::FiyatMiktar::Fiyat)}},
                                 this);
    grid_ozel_barkod = new ui::DataGrid(this);
    grid_ozel_barkod->setObjectName(QStringLiteral("grid_ozel_barkod"));
    grid_ozel_barkod->setColumns({ui::GridColumn(QStringLiteral("ISARET_KODU"), QStringLiteral("İşaret Kodu"), ui::ColumnFormat::Int),
                                  ui::GridColumn(QStringLiteral("FIYAT_MIKTAR"), QStringLiteral("Fiyat/Miktar")).withLookup(kinds),
                                  ui::GridColumn(QStringLiteral("PLU_UZUNLUK"), QStringLiteral("PLU Uzunluk"), ui::ColumnFormat::Int),
                                  ui::GridColumn(QStringLiteral("FM_UZUNLUK"), QStringLiteral("Fiyat Miktar Uzunluk"), ui::ColumnFormat::Int),
                                  ui::GridColumn(QStringLiteral("ONDALIK_UZUNLUK"), QStringLiteral("Ondalık Uzunluk"), ui::ColumnFormat::Int)});
    grid_ozel_barkod->setModel(m_model);
    grid_ozel_barkod->setFilterRowVisible(true);
    grid_ozel_barkod->setFilterRowHint(QStringLiteral("Arama ve filtre tanımlamak için buraya tıklayın."));

    auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    QPushButton* ekle = button(QStringLiteral("Kayıt Ekle"), "bt_ekle");
    QPushButton* duzenle = button(QStringLiteral("Düzenle"), "bt_duzenle");
    QPushButton* sil = button(QStringLiteral("Kayıt Sil"), "bt_sil");
    QPushButton* kapat = button(QStringLiteral("Kapat"), "bt_kapat");
    auto* bar = new QHBoxLayout;
    bar->addWidget(ekle);
    bar->addWidget(duzenle);
    bar->addWidget(sil);
    bar->addStretch();
    bar->addWidget(kapat);
    auto* root = new QVBoxLayout(this);
    root->addWidget(grid_ozel_barkod, 1);
    root->addLayout(bar);
    resize(720, 420);
    connect(ekle, &QPushButton::clicked, this, &TFrm_Ozel_Barkod::bt_ekleClick);
    connect(duzenle, &QPushButton::clicked, this, &TFrm_Ozel_Barkod::bt_duzenleClick);
    connect(sil, &QPushButton::clicked, this, &TFrm_Ozel_Barkod::bt_silClick);
    connect(kapat, &QPushButton::clicked, this, &QWidget::close);
    // The dataset is not moved while editing, so it stays on the row the card is changing.
    connect(grid_ozel_barkod, &ui::DataGrid::currentRowChanged, this,
            [dm](int row) { if (row >= 0 && !dm->Tbl_Ozel_Barkod->isEditing()) dm->Tbl_Ozel_Barkod->setCurrentRow(row); });
    // Enter moves focus like Tab inside this window.
    ui::EnterAsTab::install(this);
}

// On each show the dataset is opened if it is closed; an open failure is reported through guarded.
void TFrm_Ozel_Barkod::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    data::DataSet* ds = TFrm_DataModule::instance()->Tbl_Ozel_Barkod;
    ui::guarded(this, [ds] {
        if (!ds->isOpen())
            ds->open();
    });
}

// Escape closes the window; any other key goes to QWidget.
void TFrm_Ozel_Barkod::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Modal, so the caller resumes only after the card has saved or cancelled.
void TFrm_Ozel_Barkod::openCard()
{
    TFrm_OzelBarkod_Kart card(this);
    card.exec();
}

// The card opens only if both the open and the append succeeded.
void TFrm_Ozel_Barkod::bt_ekleClick()
{
    data::DataSet* ds = TFrm_DataModule::instance()->Tbl_Ozel_Barkod;
    const bool ok = ui::guarded(this, [ds] {
        if (!ds->isOpen())
            ds->open();
        ds->append();
    });
    if (ok)
        openCard();
}

// Nothing happens when the dataset is closed or has no current row.
void TFrm_Ozel_Barkod::bt_duzenleClick()
{
    data::DataSet* ds = TFrm_DataModule::instance()->Tbl_Ozel_Barkod;
    if (!ds->isOpen() || ds->currentRow() < 0)
        return;
    ds->edit();
    openCard();
}

// The delete is committed through Tr_Edit1 straight away and the dataset refreshed to drop the
// row.
void TFrm_Ozel_Barkod::bt_silClick()
{
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    data::DataSet* ds = dm->Tbl_Ozel_Barkod;
    if (!ds->isOpen() || ds->currentRow() < 0) {
        ui::MessageService::info(QStringLiteral("Kayıt bulunumadı !"), this);
        return;
    }
    if (!ui::MessageService::confirmDelete(QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"), this))
        return;
    ui::guarded(this, [&] {
        ds->remove();
        dm->Tr_Edit1->commit();
        ds->refresh();
    });
}
