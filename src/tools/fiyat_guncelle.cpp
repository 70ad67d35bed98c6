/*
 * Implements three bulk-change windows for products. The quick price window lets a ProductFilter
 * build a query and lists the matches in an editable grid on a read-write transaction of its own.
 * A price typed in a cell is saved at once through PriceModel, or a chosen operation is applied to
 * one price column of every listed product through bulk::updatePrices. The IDs that change are
 * kept so they can then be sent to the label queue. The VAT dialog swaps one rate for another on
 * the products the stock list currently shows, and the group dialog moves the products of one
 * group into another, both through the bulk helpers on the shared database.
 */
#include "tools/fiyat_guncelle.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/rowedit.h"
#include "data/transaction.h"
#include "master/fields.h"
#include "master/stok_liste.h"
#include "store/datamodule.h"
#include "store/numberformat.h"
#include "tools/bulkupdate.h"
#include "tools/labelqueue.h"
#include "tools/importer.h"
#include "tools/productfilter.h"
#include "ui/datagrid.h"
#include "ui/enterastab.h"
#include "ui/errorbox.h"
#include "ui/exportgrid.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Only these columns accept an edit; setData refuses any other field, so barcode and name cells
// stay as read.
const QStringList kPriceFields = {"ALIS_FIYAT", "SATIS_FIYAT", "HIZLI_SATIS_FIYAT", "FIYAT_1", "FIYAT_2", "FIYAT_3"};

// The list's model: a price typed in a cell is rounded to the decimals its column keeps (a
// price of 0,0125 stays 0,0125), written and committed at once.
class PriceModel : public data::DataSetModel {
public:
    PriceModel(data::DataSet* ds, QWidget* window) : data::DataSetModel(ds, window), m_window(window) {}
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        data::DataSet* ds = dataSet();
        // Only edit-role writes on a valid cell are handled; anything else reports false without
        // touching the data set.
        if (!ds || !index.isValid() || role != Qt::EditRole)
            return false;
        const QString field = ds->fields().at(index.column()).name;
        if (!kPriceFields.contains(field))
            return false;
        QVariant v = value;
        // The method returns guarded's result, so a caught error reports false to the view;
        // inside, the value is rounded, posted and committed in that order.
        return ui::guarded(m_window, [&] {
            // A cleared cell stays null rather than being rounded to zero; any other value is
            // rounded to the decimals the database keeps for that column.
            if (!v.isNull())
                v = tools::bulk::roundMoney(v.toDouble(), tools::bulk::columnDecimals(ds->database(), field));
            // The base model's write runs inside postOrCancel, and the transaction is committed
            // after every single cell, so each typed price is saved on its own.
            data::postOrCancel(ds, [&] { data::DataSetModel::setData(index, v, role); });
            ds->transaction()->commitRetaining();
        });
    }

private:
    QWidget* m_window;
};

QPushButton* button(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

TFrm_Fiyat_Guncelle::TFrm_Fiyat_Guncelle(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TFrm_Fiyat_Guncelle"));
    setWindowTitle(QStringLiteral("Hızlı Fiyat Değişiklik"));
    TFrm_DataModule* dm = TFrm_DataModule::instance();

    auto* top = new QVBoxLayout(this);
    auto* strip = new QHBoxLayout;
    auto* heading = new QLabel(QStringLiteral("HIZLI FİYAT DEĞİŞİKLİK"), this);
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPointSize(hf.pointSize() + 4);
    heading->setFont(hf);
    strip->addWidget(heading, 1);
    QPushButton* export_ = button("bt_excele_aktar", QStringLiteral("Excel'e Aktar >>"), this);
    QPushButton* kapat = button("bt_kapat", QStringLiteral("KAPAT"), this);
    strip->addWidget(export_);
    strip->addWidget(kapat);
    top->addLayout(strip);

    auto* middle = new QHBoxLayout;
    m_filter = new tools::ProductFilter(this);
    middle->addWidget(m_filter, 3);

    auto* box = new QGroupBox(QStringLiteral(" Fiyat Değiştir "), this);
    auto* form = new QFormLayout(box);
    m_fiyat = new QComboBox(box);
    m_fiyat->setObjectName(QStringLiteral("cb_fiyat"));
    // Item data 0 marks no choice, which bt_fiyat_degistirClick rejects. Price codes 1 to 6 follow
    // this list's order, so 1 is Satış Fiyatı and 2 Alış Fiyatı, unlike the order of kPriceFields.
    m_fiyat->addItem(QString(), 0);
    const QStringList priceNames = {QStringLiteral("Satış Fiyatı"), QStringLiteral("Alış Fiyatı"), QStringLiteral("Hızlı Satış Fiyat"),
                                    QStringLiteral("Fiyat 1"), QStringLiteral("Fiyat 2"), QStringLiteral("Fiyat 3")};
    for (int i = 0; i < priceNames.size(); ++i)
        m_fiyat->addItem(priceNames.at(i), i + 1);
    m_islem = new QComboBox(box);
    m_islem->setObjectName(QStringLiteral("cb_islem"));
    m_islem->addItem(QString(), 0);
    const QStringList ops = {QStringLiteral("Yüzde Artır (+)"), QStringLiteral("Yüzde Azalt (-)"), QStringLiteral("Matematiksel (+)"),
                             QStringLiteral("Matematiksel (*)"), QStringLiteral("Matematiksel (-)"), QStringLiteral("Matematiksel (/)"),
                             QStringLiteral("Sabit")};
    // Operation codes 1 to 7 follow the same order, from percent increase to Sabit; this code is
    // what explainPriceOp and updatePrices receive.
    for (int i = 0; i < ops.size(); ++i)
        m_islem->addItem(ops.at(i), i + 1);
    m_deger = new QLineEdit(box);
    m_deger->setObjectName(QStringLiteral("ed_deger"));
    m_aciklama = new QLabel(box);
    m_aciklama->setObjectName(QStringLiteral("lbl_aciklama"));
    m_aciklama->setMinimumWidth(300);
    QPushButton* degistir = button("bt_fiyat_degistir", QStringLiteral("Fiyat\nDeğiştir"), box);
    form->addRow(QStringLiteral("Fiyat Seçiniz :"), m_fiyat);
    form->addRow(QStringLiteral("İşlem Şekli :"), m_islem);
    form->addRow(QStringLiteral("Değer/Oran :"), m_deger);
    form->addRow(m_aciklama);
    form->addRow(degistir);
    // After a change: the changed products into the label queue, in one step.
    m_etikete = button("bt_etikete_gonder", QStringLiteral("Değişenleri Etikete Gönder"), box);
    m_etikete->setEnabled(false);
    form->addRow(m_etikete);
    middle->addWidget(box, 2);
    top->addLayout(middle);

    m_durum = new QLabel(QStringLiteral(" Güncelleme İşlemi Seçiniz :"), this);
    m_durum->setObjectName(QStringLiteral("lbl_durum"));
    top->addWidget(m_durum);

    // Prices are typed into the list itself, so it reads on a read-write transaction of its own
    // (the shared list transaction is read-only).
    m_ds = new data::DataSet(dm->IBDatabase, new data::Transaction(dm->IBDatabase, this), this);
    m_ds->setTable(QStringLiteral("STOK"));
    m_grid = new ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grid_fiyat"));
    auto caption = [&](const char* field, const QString& fallback) {
        // A price column's caption is the trimmed value of its setting field in Tbl_Tanimlar when
        // that table is open and the value is not blank; otherwise the fallback is used.
        const QString set = dm->Tbl_Tanimlar->isOpen() ? dm->Tbl_Tanimlar->value(QLatin1String(field)).toString().trimmed() : QString();
        return set.isEmpty() ? fallback : set;
    };
    using ui::ColumnFormat;
    using ui::GridColumn;
    m_grid->setColumns({
        GridColumn("BARKOD", QStringLiteral("Barkod")).withWidth(120).locked(),
        GridColumn("STOK_ADI", QStringLiteral("Ürün Adı")).withWidth(260).locked(),
        GridColumn("ALIS_FIYAT", QStringLiteral("Alış Fiyatı"), ColumnFormat::Money),
        GridColumn("SATIS_FIYAT", QStringLiteral("Satış Fiyatı"), ColumnFormat::Money),
        GridColumn("HIZLI_SATIS_FIYAT", QStringLiteral("Hızlı Satış Fiyat"), ColumnFormat::Money),
        GridColumn("FIYAT_1", caption("OZEL_FIYAT_1", QStringLiteral("Fiyat 1")), ColumnFormat::Money),
        GridColumn("FIYAT_2", caption("OZEL_FIYAT_2", QStringLiteral("Fiyat 2")), ColumnFormat::Money),
        GridColumn("FIYAT_3", caption("OZEL_FIYAT_3", QStringLiteral("Fiyat 3")), ColumnFormat::Money),
    });
    m_grid->setModel(new PriceModel(m_ds, this));
    // The grid is made writable here; which cells actually store a value is decided by PriceModel.
    m_grid->setReadOnly(false);
    m_grid->setStretchField(QStringLiteral("STOK_ADI"));
    top->addWidget(m_grid, 1);

    connect(m_filter->sorgula(), &QPushButton::clicked, this, &TFrm_Fiyat_Guncelle::bt_sorgulaClick);
    connect(degistir, &QPushButton::clicked, this, &TFrm_Fiyat_Guncelle::bt_fiyat_degistirClick);
    connect(m_etikete, &QPushButton::clicked, this, &TFrm_Fiyat_Guncelle::bt_etikete_gonderClick);
    connect(kapat, &QPushButton::clicked, this, &QWidget::close);
    connect(export_, &QPushButton::clicked, this, [this] { ui::guarded(this, [&] { ui::exportGrid(m_grid, this); }); });
    connect(m_islem, &QComboBox::currentIndexChanged, this,
            [this] { m_aciklama->setText(tools::bulk::explainPriceOp(m_islem->currentData().toInt())); });
    resize(1100, 650);
}

void TFrm_Fiyat_Guncelle::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFrm_Fiyat_Guncelle::bt_sorgulaClick()
{
    ui::guarded(this, [&] {
        // search returns the SQL and a parameter map, both applied to the data set below.
        const master::SearchSql s = m_filter->search(QStringLiteral(
            "select stok.id, stok.barkod, stok.stok_adi, stok.alis_fiyat, stok.satis_fiyat, stok.hizli_satis_fiyat, "
            "stok.fiyat_1, stok.fiyat_2, stok.fiyat_3, stok_grup.pr_name"));
        // The data set is closed before its SQL and parameters change, then opened with them.
        m_ds->close();
        m_ds->setSelectSql(s.sql());
        for (auto it = s.params().cbegin(); it != s.params().cend(); ++it)
            m_ds->setParam(it.key(), it.value());
        m_ds->open();
    });
}

void TFrm_Fiyat_Guncelle::bt_fiyat_degistirClick()
{
    const int choice = m_fiyat->currentData().toInt();
    const int op = m_islem->currentData().toInt();
    const std::optional<double> value = tools::parseNumber(m_deger->text());
    // Nothing happens, and no message is shown, when no list is open or it is empty, when no price
    // or operation is chosen, or when the value does not parse or is 0; 0 is refused for every
    // operation, Sabit included.
    if (!m_ds->isOpen() || m_ds->rowCount() == 0 || choice == 0 || op == 0 || !value || *value == 0)
        return;
    QList<int> ids;
    const bool read = ui::guarded(this, [&] {
        m_durum->setText(QStringLiteral("Fiyat güncelleniyor lütfen bekleyiniz..."));
        // repaint draws the status text at once, since the update below runs before control
        // returns to the event loop.
        m_durum->repaint();
        // All rows are fetched first so the IDs cover every product the filter matched, not just
        // the rows already loaded.
        m_ds->fetchAllRows();
        ids.reserve(m_ds->rowCount());
        for (int r = 0; r < m_ds->rowCount(); ++r)
            ids.append(m_ds->value(r, QStringLiteral("ID")).toInt());
    });
    if (!read)
        return;
    const bool updated = ui::guarded(this, [&] {
        // updatePrices works by ID on the shared database, not through the list's data set; it
        // returns how many prices changed and fills m_changedIds with those products.
        m_lastChanged = tools::bulk::updatePrices(TFrm_DataModule::instance()->IBDatabase, ids, choice, op, *value, &m_changedIds);
    });
    // If the update failed, the label button is disabled and the list is left as it was.
    if (!updated) {
        m_etikete->setEnabled(false);
        m_durum->setText(QStringLiteral(" Fiyat güncellemesi yapılamadı; hiçbir fiyat değişmedi."));
        return;
    }
    ui::guarded(this, [&] {
        m_ds->transaction()->commitRetaining(); // the list's own snapshot moves on to the new prices
        m_ds->refresh();
        m_durum->setText(QStringLiteral(" Fiyat güncellemesi tamamlandı. %1 ürünün fiyatı değişti.").arg(m_lastChanged));
        // A run that changed nothing leaves the button disabled.
        m_etikete->setEnabled(!m_changedIds.isEmpty());
    });
}

void TFrm_Fiyat_Guncelle::bt_etikete_gonderClick()
{
    if (m_changedIds.isEmpty())
        return;
    ui::guarded(this, [&] {
        TFrm_DataModule* dm = TFrm_DataModule::instance();
        // The label entries are written in a short transaction of their own, committed here.
        data::Transaction tr(dm->IBDatabase);
        tools::labels::addProducts(dm->IBDatabase, &tr, m_changedIds);
        tr.commit();
        m_durum->setText(QStringLiteral(" Fiyatı değişen %1 ürün barkod etiket listesine eklendi.").arg(m_changedIds.size()));
        // The IDs are cleared only after the commit, so an error on the way keeps them and the
        // button stays usable for another try.
        m_changedIds.clear();
        m_etikete->setEnabled(false);
    });
}

// ---------------------------------------------------------------- VAT

TFrm_Kdv_Guncelle::TFrm_Kdv_Guncelle(QWidget* parent) : QDialog(parent)
{
    // Both rate boxes share one quantity format with no decimals, so rates are entered as whole
    // numbers.
    setObjectName(QStringLiteral("TFrm_Kdv_Guncelle"));
    setWindowTitle(QStringLiteral("Kdv Güncelleme"));
    ui::EnterAsTab::install(this);
    auto* form = new QFormLayout(this);
    auto* format = new store::NumberFormat(store::NumberFormat::Kind::Quantity, this);
    format->setDecimals(0);
    m_eski = new ui::NumberEdit(format, this);
    m_eski->setObjectName(QStringLiteral("ed_eski_kdv"));
    m_yeni = new ui::NumberEdit(format, this);
    m_yeni->setObjectName(QStringLiteral("ed_yeni_kdv"));
    form->addRow(QStringLiteral("Eski KDV Oranı  :"), m_eski);
    form->addRow(QStringLiteral("Yeni KDV Oranı  :"), m_yeni);
    auto* row = new QHBoxLayout;
    QPushButton* guncelle = button("bt_guncelle", QStringLiteral("Toplu KDV Güncelle"), this);
    QPushButton* kapat = button("bt_kapat", QStringLiteral("Kapat"), this);
    row->addWidget(guncelle);
    row->addWidget(kapat);
    form->addRow(row);
    connect(guncelle, &QPushButton::clicked, this, &TFrm_Kdv_Guncelle::bt_guncelleClick);
    connect(kapat, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrm_Kdv_Guncelle::open(QWidget* list)
{
    TFrm_Kdv_Guncelle* w = instance.open([&] { return new TFrm_Kdv_Guncelle(list); });
    ui::execModal(w);
}

void TFrm_Kdv_Guncelle::bt_guncelleClick()
{
    ui::guarded(this, [&] {
        // The products are those of the stock list's current result, not a filter of this dialog;
        // without an open list, an open result or any rows, nothing happens and no message is
        // shown.
        TFrm_Stok_Liste* list = TFrm_Stok_Liste::instance.get();
        data::DataSet* ds = list ? list->result() : nullptr;
        if (!ds || !ds->isOpen())
            return;
        // Every row is fetched so the swap covers the whole result, not only the rows already
        // loaded.
        ds->fetchAllRows();
        if (ds->rowCount() == 0)
            return;
        QList<int> ids;
        for (int r = 0; r < ds->rowCount(); ++r)
            ids.append(ds->value(r, QStringLiteral("ID")).toInt());
        // swapVat gets the old and new rates as typed and returns how many products changed; the
        // list is then refreshed to show the new rates.
        const int n = tools::bulk::swapVat(TFrm_DataModule::instance()->IBDatabase, ids, m_eski->number(), m_yeni->number());
        ui::MessageService::info(QStringLiteral("KDV güncelleme tamamlandı. %1 ürünün KDV oranı değişti.").arg(n), this);
        list->refreshResult();
    });
}

// ---------------------------------------------------------------- groups

TFrm_StokGrup_Guncelle::TFrm_StokGrup_Guncelle(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrm_StokGrup_Guncelle"));
    setWindowTitle(QStringLiteral("Stok Grup Değiştirme"));
    ui::EnterAsTab::install(this);
    // One group list feeds both combos.
    data::DataSet* groups = master::openGroups(QStringLiteral("stok_grup"), this);
    auto* form = new QFormLayout(this);
    m_kaynak = master::groupCombo(groups, this, this);
    m_kaynak->setObjectName(QStringLiteral("cb_kaynak"));
    m_hedef = master::groupCombo(groups, this, this);
    m_hedef->setObjectName(QStringLiteral("cb_hedef"));
    form->addRow(QStringLiteral("Kaynak Stok Grup :"), m_kaynak);
    form->addRow(QStringLiteral("Hedef Stok Grup :"), m_hedef);
    auto* row = new QHBoxLayout;
    QPushButton* guncelle = button("bt_guncelle", QStringLiteral("Stok Grup Güncelle"), this);
    QPushButton* kapat = button("bt_kapat", QStringLiteral("Kapat"), this);
    row->addWidget(guncelle);
    row->addWidget(kapat);
    form->addRow(row);
    connect(guncelle, &QPushButton::clicked, this, &TFrm_StokGrup_Guncelle::bt_guncelleClick);
    connect(kapat, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 140);
}

void TFrm_StokGrup_Guncelle::open(QWidget* list)
{
    TFrm_StokGrup_Guncelle* w = instance.open([&] { return new TFrm_StokGrup_Guncelle(list); });
    ui::execModal(w);
    // The stock list is refreshed once the dialog closes, whether or not a move was made.
    if (TFrm_Stok_Liste::instance)
        TFrm_Stok_Liste::instance->refreshResult();
}

void TFrm_StokGrup_Guncelle::bt_guncelleClick()
{
    ui::guarded(this, [&] {
        // A source group is required; without one the user is told and nothing changes.
        if (m_kaynak->key().isNull()) {
            ui::MessageService::warning(QStringLiteral("Kaynak stok grubunu seçiniz."), this);
            return;
        }
        // The target key is passed as chosen, empty or not, and the number of moved products comes
        // back.
        const int n = tools::bulk::moveGroup(TFrm_DataModule::instance()->IBDatabase, m_kaynak->key(), m_hedef->key());
        ui::MessageService::info(QStringLiteral("Stok grup güncelleme tamamlandı. %1 ürünün grubu değişti.").arg(n), this);
    });
}
