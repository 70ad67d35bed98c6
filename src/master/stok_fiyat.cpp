/*
 * Shows the six prices of one product in a read-only vertical grid and passes the chosen price on.
 * open(mode) reads the product named by STOK_ID on the shared invoice lines' current row. choose()
 * takes the product id directly and routes the result to a callback. On first show, FormShow()
 * loads the product and focuses the grid. bt_fiyat_secClick() uses the grid's current row as an
 * index into priceFields(). It then either writes that price into the line's FIYAT or hands it to
 * the callback; a null price always becomes 0.0.
 */
#include "master/stok_fiyat.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "store/datamodule.h"
#include "ui/connectguarded.h"
#include "ui/enterastab.h"
#include "ui/verticalgrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QStringList TFrm_Stok_Fiyat::priceFields()
{
    // The order must match the captions in the constructor, because bt_fiyat_secClick() turns the
    // grid row number into a field through this list.
    return {QStringLiteral("ALIS_FIYAT"), QStringLiteral("SATIS_FIYAT"), QStringLiteral("HIZLI_SATIS_FIYAT"),
            QStringLiteral("FIYAT_1"),    QStringLiteral("FIYAT_2"),     QStringLiteral("FIYAT_3")};
}

int TFrm_Stok_Fiyat::open(int mode, QWidget* parent)
{
    TFrm_Stok_Fiyat w(mode, parent);
    return w.exec();
}

int TFrm_Stok_Fiyat::choose(const QVariant& stokId, std::function<void(const QVariant&)> choose, QWidget* parent)
{
    // choose() always uses mode 1; m_stokId and m_choose must be set before exec(), since
    // readProduct() branches on m_choose.
    TFrm_Stok_Fiyat w(1, parent);
    w.m_stokId = stokId;
    w.m_choose = std::move(choose);
    return w.exec();
}

TFrm_Stok_Fiyat::TFrm_Stok_Fiyat(int mode, QWidget* parent)
    : QDialog(parent)
    , m_mode(mode)
{
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    setObjectName(QStringLiteral("TFrm_Stok_Fiyat"));
    setWindowTitle(QStringLiteral("Ürün Fiyat Bilgisi"));
    ui::EnterAsTab::install(this);

    m_stok = new data::DataSet(dm->IBDatabase, dm->Tr_List, this);
    // The parameter is bound in readProduct(), just before each open.
    m_stok->setSelectSql(QStringLiteral("select * from stok where id=:p1"));
    m_stok->setReadOnly(true);
    m_model = new data::DataSetModel(m_stok, this);

    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("lb_stok_adi"));
    QFont f = m_name->font();
    f.setBold(true);
    m_name->setFont(f);

    // The price names as the settings row holds them now, also when another seat renamed them.
    dm->openSettings();
    // The settings row is re-read only when it is not in edit.
    if (!dm->Tbl_Tanimlar->isEditing())
        dm->Tbl_Tanimlar->refreshCurrent();
    QStringList captions = {QStringLiteral("Alış Fiyatı"), QStringLiteral("Satış Fiyatı"), QStringLiteral("Hızlı Satış Fiyatı "),
                            QStringLiteral("Fiyat 1"),     QStringLiteral("Fiyat 2"),      QStringLiteral("Fiyat 3")};
    // Non-blank custom names replace captions 3 to 5: OZEL_FIYAT_1 goes to captions[3] ("Fiyat
    // 1"), and OZEL_FIYAT_3 to captions[5]; blank names keep the defaults.
    for (int i = 0; i < 3; ++i) {
        const QString own = dm->Tbl_Tanimlar->value(QStringLiteral("OZEL_FIYAT_%1").arg(i + 1)).toString().trimmed();
        if (!own.isEmpty())
            captions[3 + i] = own;
    }
    QList<ui::GridColumn> fields;
    const QStringList names = priceFields();
    for (int i = 0; i < names.size(); ++i)
        fields.append(ui::GridColumn(names[i], captions[i], ui::ColumnFormat::Money).locked());
    m_grid = new ui::VerticalGrid(this);
    m_grid->setObjectName(QStringLiteral("vg_fiyat"));
    m_grid->setSourceModel(m_model);
    m_grid->setFields(fields);
    m_grid->setReadOnly(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* sec = new QPushButton(QStringLiteral("<< Fiyat Seç"), this);
    sec->setObjectName(QStringLiteral("bt_fiyat_sec"));
    auto* kapat = new QPushButton(QStringLiteral("Kapat"), this);
    kapat->setObjectName(QStringLiteral("bt_kapat"));
    sec->setAutoDefault(false);
    kapat->setAutoDefault(false);
    ui::connectGuarded(sec, &QPushButton::clicked, this, &TFrm_Stok_Fiyat::bt_fiyat_secClick);
    connect(kapat, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click does the same as "<< Fiyat Seç".
    ui::connectGuarded(m_grid, &QAbstractItemView::doubleClicked, this, &TFrm_Stok_Fiyat::bt_fiyat_secClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sec);
    buttons->addStretch();
    buttons->addWidget(kapat);
    auto* main = new QVBoxLayout(this);
    main->addWidget(m_name);
    main->addWidget(m_grid);
    main->addLayout(buttons);
    resize(380, 300);
}

void TFrm_Stok_Fiyat::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_shown limits FormShow() to the first show, so showing the dialog again does not reload the
    // product.
    if (!m_shown) {
        m_shown = true;
        ui::guarded(this, [this] { FormShow(); });
    }
}

void TFrm_Stok_Fiyat::readProduct()
{
    if (m_choose) {
        m_stok->setParam(QStringLiteral("P1"), m_stokId);
        m_stok->open();
        m_grid->setSourceRow(0);
        m_name->setText(m_stok->value(QStringLiteral("STOK_ADI")).toString());
        return;
    }
    data::DataSet* lines = TFrm_DataModule::instance()->Tbl_Fatura_Satir;
    // With the lines closed the parameter is NULL, "id = NULL" matches no row, and the name label
    // stays empty.
    m_stok->setParam(QStringLiteral("P1"), lines->isOpen() ? lines->value(QStringLiteral("STOK_ID")) : QVariant());
    m_stok->open();
    m_grid->setSourceRow(0);
    m_name->setText(m_stok->value(QStringLiteral("STOK_ADI")).toString());
}

void TFrm_Stok_Fiyat::FormShow()
{
    readProduct();
    // Row 0 is ALIS_FIYAT, the first entry of priceFields().
    m_grid->setCurrentIndex(m_grid->model()->index(0, 1));
    m_grid->setFocus(Qt::OtherFocusReason);
}

void TFrm_Stok_Fiyat::bt_fiyat_secClick()
{
    if (m_choose) {
        // With no current index, row 0 (ALIS_FIYAT) is used; a row past the list also falls back
        // to the first field.
        const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0;
        const QVariant price = m_stok->value(priceFields().value(row, priceFields().first()));
        m_choose(price.isNull() ? QVariant(0.0) : price);
        accept();
        return;
    }
    data::DataSet* lines = TFrm_DataModule::instance()->Tbl_Fatura_Satir;
    // The price is written only when the lines are open, not empty, and have a current row;
    // otherwise the dialog just closes.
    if (lines->isOpen() && !lines->isEmpty() && lines->currentRow() >= 0) {
        const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0;
        // In mode 2 the product is read again from the lines' current STOK_ID before the price is
        // taken.
        if (m_mode == 2)
            readProduct();
        const QString field = priceFields().value(row, priceFields().first());
        const QVariant price = m_stok->value(field);
        lines->edit();
        lines->setValue(QStringLiteral("FIYAT"), price.isNull() ? QVariant(0.0) : price);
        lines->post();
        // The lines are refreshed after the post so they show the stored row.
        lines->refresh();
    }
    accept();
}
