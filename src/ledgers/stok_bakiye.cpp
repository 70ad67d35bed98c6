/*
 * Product status list: filters for code or barcode, name, group, warehouse, a date range and six
 * stock-status choices feed a StokDurumFilter, which stokDurumSql turns into the statement
 * LedgerWindow::runStatement reads. The grid's columns are rebuilt on each search: a dated layout
 * when both dates are set, an undated one otherwise, and the DEVIR total is shown only with the
 * dated one. Activating a row, or "Ürün Hareket", opens the product movement list for the current
 * row's product.
 */
#include "ledgers/stok_bakiye.h"

#include "ledgers/stok_hareket.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/errorbox.h"
#include "ui/lookupcombo.h"
#include "ui/turkish.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

using ledgers::StokDurumSecim;

TFrm_Stok_Bakiye* TFrm_Stok_Bakiye::open(QWidget* mainWindow)
{
    bool created = false;
    // instance.open hands back the existing window when there is one; created is set only when the
    // lambda built a new one.
    TFrm_Stok_Bakiye* w = instance.open([] { return new TFrm_Stok_Bakiye; }, &created);
    if (created) {
        // Only a new window is sized and shown. It takes the main window's screen, or its own when
        // there is no main window; without a screen it keeps the 1200×700 set in the constructor.
        if (QScreen* s = mainWindow ? mainWindow->screen() : w->screen())
            w->setGeometry(s->availableGeometry());
        ui::showModeless(w, mainWindow);
    }
    return w;
}

TFrm_Stok_Bakiye::TFrm_Stok_Bakiye(QWidget* parent)
    : LedgerWindow(QStringLiteral("TFrm_Stok_Bakiye"), QStringLiteral("Ürün Durum Listesi"), QStringLiteral("ÜRÜN DURUM LİSTESİ"),
                   parent)
{
    m_kodu = lineEdit("ed_urun_kodu", 50);
    m_barkod = lineEdit("ed_barkod", 30);
    m_adi = lineEdit("ed_urun_adi", 250);
    // The group table's key is aliased to id because the look-up takes its key from ID; the name
    // field is given in upper case, as the other field names are.
    m_grup = lookupCombo("cb_grup", QStringLiteral("select pr_id as id, pr_name from stok_grup order by pr_name"),
                         QStringLiteral("PR_NAME"));
    m_depo = lookupCombo("cb_depo", QStringLiteral("select id, depo_adi from depo order by depo_adi"), QStringLiteral("DEPO_ADI"));
    m_kodu->setMinimumWidth(110);
    m_barkod->setMinimumWidth(110);
    addFilterRow(0, 0, QStringLiteral("Kodu/Barkod"), row({m_kodu, m_barkod}));
    addFilterRow(1, 0, QStringLiteral("Ürün Adı"), m_adi);
    addFilterRow(0, 1, QStringLiteral("Ürün Grubu"), m_grup);
    addFilterRow(1, 1, QStringLiteral("Depo"), m_depo);
    addFilterRow(2, 1, QStringLiteral("Tarih"), dateRange("ed_ftarih", "ed_etarih", &m_ftarih, &m_etarih));

    // The status choices sit in a group box of their own in the filter panel, placed at grid
    // column 4 across rows 0 to 2.
    auto* box = new QGroupBox(filterPanel());
    box->setObjectName(QStringLiteral("gb_diger"));
    auto* bl = new QGridLayout(box);
    m_diger = new QButtonGroup(this);
    const QList<std::pair<StokDurumSecim, QString>> choices{
        {StokDurumSecim::Tum, QStringLiteral("Tüm Ürünler")},
        {StokDurumSecim::Stokta, QStringLiteral("Stokta Bulunanlar Ürünler")},
        {StokDurumSecim::Minimum, QStringLiteral("Minumum Seviyede Olan Ürünler")},
        {StokDurumSecim::Maksimum, QStringLiteral("Maksimum Seviyede Olan Ürünler")},
        {StokDurumSecim::Ekside, QStringLiteral("Ekside Olan Ürünler")},
        {StokDurumSecim::Sifir, QStringLiteral("Mevcut Sıfır Olan Ürünler")},
    };
    int i = 0;
    for (const auto& [code, text] : choices) {
        auto* rb = new QRadioButton(text, box);
        // Tests find each radio button by the enum's integer value in its object name.
        rb->setObjectName(QStringLiteral("rb_diger_%1").arg(int(code)));
        // The button id is the enum value, so filter() can turn checkedId() straight back into a
        // StokDurumSecim.
        m_diger->addButton(rb, int(code));
        // Two columns of three: i = 0..2 fill column 0 and i = 3..5 fill column 1; for example i =
        // 4 gives row 1, column 1.
        bl->addWidget(rb, i % 3, i / 3);
        ++i;
    }
    // "Tüm Ürünler" starts checked, so filter() has a real choice before the user touches the box.
    m_diger->button(int(StokDurumSecim::Tum))->setChecked(true);
    filterLayout()->addWidget(box, 0, 4, 3, 1);
    // Extra width goes to grid columns 1 and 3 rather than to the status box.
    filterLayout()->setColumnStretch(1, 1);
    filterLayout()->setColumnStretch(3, 1);

    addSearchButton();
    connect(addButton("bt_urun_hareket", QStringLiteral("Ürün\nHareket")), &QPushButton::clicked, this,
            &TFrm_Stok_Bakiye::bt_urun_hareketClick);
    addClosingButtons();

    // N is a row count (Int); DEVIR is made visible only by the dated layout in showColumns.
    setTotals({{QStringLiteral("N"), QStringLiteral("Kayıt"), ui::ColumnFormat::Int},
               {QStringLiteral("DEVIR"), QStringLiteral("Devir"), ui::ColumnFormat::Quantity},
               {QStringLiteral("TGIRIS"), QStringLiteral("Giriş"), ui::ColumnFormat::Quantity},
               {QStringLiteral("TCIKIS"), QStringLiteral("Çıkış"), ui::ColumnFormat::Quantity},
               {QStringLiteral("MEVCUT"), QStringLiteral("Mevcut"), ui::ColumnFormat::Quantity}});
    // The window starts with the undated layout, which also hides the DEVIR total until a dated
    // search.
    showColumns(false, {}, {});
    connect(grid(), &ui::DataGrid::rowActivated, this, [this] { bt_urun_hareketClick(); });
    resize(1200, 700);
}

// Replaces all grid columns. The three name columns come first and the product details last; what
// lies between depends on whether the search covers a period.
void TFrm_Stok_Bakiye::showColumns(bool dated, const QDate& from, const QDate& to)
{
    using ui::ColumnFormat;
    using ui::GridColumn;
    QList<GridColumn> cols{
        GridColumn("DEPO_ADI", QStringLiteral("Depo")).withWidth(140),
        GridColumn("STOK_KODU", QStringLiteral("Ürün Kodu")).withWidth(110),
        GridColumn("STOK_ADI", QStringLiteral("Ürün Adı")).withWidth(240),
    };
    if (dated) {
        // The period's figures say which days they cover; "Mevcut" is what was there at the end.
        cols << GridColumn("DEVIR", QStringLiteral("Devir (%1 öncesi)").arg(ui::formatDate(from)), ColumnFormat::Quantity)
             << GridColumn("TGIRIS", QStringLiteral("Dönem Giriş"), ColumnFormat::Quantity)
             << GridColumn("TCIKIS", QStringLiteral("Dönem Çıkış"), ColumnFormat::Quantity)
             << GridColumn("MEVCUT", QStringLiteral("Mevcut (%1 sonu)").arg(ui::formatDate(to)), ColumnFormat::Quantity);
    } else {
        // Without a period, "Mevcut" comes first and the movement columns carry no dates in their
        // headings.
        cols << GridColumn("MEVCUT", QStringLiteral("Mevcut"), ColumnFormat::Quantity)
             << GridColumn("TGIRIS", QStringLiteral("Giriş Miktar"), ColumnFormat::Quantity)
             << GridColumn("TCIKIS", QStringLiteral("Çıkış Miktar"), ColumnFormat::Quantity);
    }
    cols << GridColumn("PR_NAME", QStringLiteral("Ürün Grubu")) << GridColumn("URETICI_KODU", QStringLiteral("Üretici Kodu"))
         << GridColumn("MARKA", QStringLiteral("Marka"))
         << GridColumn("ALIS_FIYAT", QStringLiteral("Alış Fiyatı"), ColumnFormat::Money)
         << GridColumn("SATIS_FIYAT", QStringLiteral("Satış Fiyatı"), ColumnFormat::Money)
         << GridColumn("BIRIM", QStringLiteral("Birim")) << GridColumn("BARKOD", QStringLiteral("Barkod"))
         << GridColumn("OZELKOD1", QStringLiteral("Özel Alan 1")) << GridColumn("OZELKOD2", QStringLiteral("Özel Alan 2"))
         << GridColumn("RAF", QStringLiteral("Raf")) << GridColumn("MODEL", QStringLiteral("Model"))
         << GridColumn("URETICI", QStringLiteral("Üretici"));
    grid()->setColumns(cols);
    // Keeps the footer in step with the columns: DEVIR is shown only when a dated layout shows it
    // as a column.
    setTotalVisible(QStringLiteral("DEVIR"), dated);
}

// Reads every editor at the moment of the call; nothing is cached between searches.
ledgers::StokDurumFilter TFrm_Stok_Bakiye::filter() const
{
    ledgers::StokDurumFilter f;
    f.urunKodu = m_kodu->text();
    f.barkod = m_barkod->text();
    f.urunAdi = m_adi->text();
    f.grupId = m_grup->key();
    f.depoId = m_depo->key();
    // A date box left empty gives an invalid QDate, which bt_sorgulaClick uses to pick the layout.
    f.from = m_ftarih->date();
    f.to = m_etarih->date();
    f.secim = StokDurumSecim(m_diger->checkedId());
    return f;
}

void TFrm_Stok_Bakiye::setChoice(StokDurumSecim secim)
{
    // A value with no button gives a null pointer and the call does nothing.
    if (QAbstractButton* b = m_diger->button(int(secim)))
        b->setChecked(true);
}

void TFrm_Stok_Bakiye::bt_sorgulaClick()
{
    const ledgers::StokDurumFilter f = filter();
    // The dated layout needs both dates; with only one set, the columns stay undated although the
    // filter still carries that date to the statement.
    showColumns(f.from.isValid() && f.to.isValid(), f.from, f.to);
    runStatement(ledgers::stokDurumSql(f));
}

void TFrm_Stok_Bakiye::bt_urun_hareketClick()
{
    ui::guarded(this, [this] {
        // Nothing happens before the first search or when the grid has no current row.
        if (!hasSearched() || grid()->currentSourceRow() < 0)
            return;
        // STOK_ID is not among the grid's columns; currentValue reads it from the current result
        // row.
        const QVariant id = currentValue(QStringLiteral("STOK_ID"));
        // The movement list opens over this window's parent, and showProduct then narrows it to
        // the chosen product's id, code and name.
        TFrm_Stok_Hareket* w = TFrm_Stok_Hareket::open(parentWidget());
        w->showProduct(id, currentValue(QStringLiteral("STOK_KODU")).toString(), currentValue(QStringLiteral("STOK_ADI")).toString());
    });
}
