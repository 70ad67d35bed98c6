/*
 * Runs the account balance list: one row per account with its debit, credit and balance. The code,
 * name, group, date range and the chosen balance kind are read into a CariBakiyeFilter.
 * ledgers::cariBakiyeSql turns that filter into the statement the grid runs. Activating a row, or
 * pressing the movement button, opens the movement window for that row's account. A single
 * instance is kept through the static instance reference.
 */
#include "ledgers/cari_bakiye.h"

#include "ledgers/cari_hareket.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/errorbox.h"
#include "ui/lookupcombo.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using ledgers::CariBakiyeSecim;

TFrm_Cari_Bakiye* TFrm_Cari_Bakiye::open(QWidget* mainWindow)
{
    bool created = false;
    // The factory runs only when no window is held. The window is shown modeless only when created
    // is set.
    TFrm_Cari_Bakiye* w = instance.open([] { return new TFrm_Cari_Bakiye; }, &created);
    if (created)
        ui::showModeless(w, mainWindow);
    return w;
}

TFrm_Cari_Bakiye::TFrm_Cari_Bakiye(QWidget* parent)
    : LedgerWindow(QStringLiteral("TFrm_Cari_Bakiye"), QStringLiteral("Bakiye Listesi"), QStringLiteral("CARİ HESAP BAKİYE LİSTESİ"),
                   parent)
{
    m_kodu = lineEdit("ed_cari_kodu", 50);
    m_adi = lineEdit("ed_cari_adi", 250);
    m_grup = lookupCombo("cb_grup", QStringLiteral("select pr_id as id, pr_name from cari_grup order by pr_name"),
                         QStringLiteral("PR_NAME"));
    addFilterRow(0, 0, QStringLiteral("Cari Hesap  Kodu"), m_kodu);
    addFilterRow(1, 0, QStringLiteral("Cari Hesap  Adı"), m_adi);
    addFilterRow(2, 0, QStringLiteral("Cari Grubu"), m_grup);
    addFilterRow(0, 1, QStringLiteral("Tarih"), dateRange("ed_ftarih", "ed_etarih", &m_ftarih, &m_etarih));

    auto* box = new QGroupBox(filterPanel());
    box->setObjectName(QStringLiteral("gb_diger"));
    auto* bl = new QVBoxLayout(box);
    m_diger = new QButtonGroup(this);
    const QList<std::pair<CariBakiyeSecim, QString>> choices{
        {CariBakiyeSecim::Tum, QStringLiteral("Tüm Hesaplar")},
        {CariBakiyeSecim::Alacak, QStringLiteral("Alacak Bakiyesi Olan Hesaplar")},
        {CariBakiyeSecim::Borc, QStringLiteral("Borç Bakiyesi Olan Hesaplar")},
        {CariBakiyeSecim::Sifir, QStringLiteral("Bakiyesi Sıfır Olan Hesaplar")},
    };
    for (const auto& [code, text] : choices) {
        auto* rb = new QRadioButton(text, box);
        // Each button's id is the choice's integer value, so filter() can turn checkedId()
        // straight back into a CariBakiyeSecim.
        rb->setObjectName(QStringLiteral("rb_diger_%1").arg(int(code)));
        m_diger->addButton(rb, int(code));
        bl->addWidget(rb);
    }
    // One button is always checked from the start, so checkedId() gives a valid choice before the
    // user picks one.
    m_diger->button(int(CariBakiyeSecim::Tum))->setChecked(true);
    // The group box spans rows 0 to 2 of column 4, to the right of the filter rows.
    filterLayout()->addWidget(box, 0, 4, 3, 1);
    filterLayout()->setColumnStretch(1, 1);
    filterLayout()->setColumnStretch(3, 1);

    addSearchButton();
    connect(addButton("bt_cari_hareket", QStringLiteral("Cari\nHareket")), &QPushButton::clicked, this,
            &TFrm_Cari_Bakiye::bt_cari_hareketClick);
    addClosingButtons();

    using ui::ColumnFormat;
    using ui::GridColumn;
    grid()->setColumns({
        GridColumn("KODU", QStringLiteral("Cari Hesap Kodu")),
        GridColumn("UNVANI", QStringLiteral("Cari Hesap Adı")).withWidth(260),
        GridColumn("PR_NAME", QStringLiteral("Cari Grubu")),
        GridColumn("TBORC", QStringLiteral("Borç Tutar"), ColumnFormat::Money),
        GridColumn("TALACAK", QStringLiteral("Alacak Tutar"), ColumnFormat::Money),
        GridColumn("BAKIYE", QStringLiteral("Bakiye"), ColumnFormat::Money),
        GridColumn("TELEFON_1", QStringLiteral("Telefon No")),
    });
    grid()->setStretchField(QStringLiteral("UNVANI"));
    // These are the footer totals: the number of accounts and the sums of debit, credit and
    // balance.
    setTotals({{QStringLiteral("N"), QStringLiteral("Hesap"), ui::ColumnFormat::Int},
               {QStringLiteral("TBORC"), QStringLiteral("Borç"), ui::ColumnFormat::Money},
               {QStringLiteral("TALACAK"), QStringLiteral("Alacak"), ui::ColumnFormat::Money},
               {QStringLiteral("BAKIYE"), QStringLiteral("Bakiye"), ui::ColumnFormat::Money}});
    // Activating a row does the same as pressing the movement button.
    connect(grid(), &ui::DataGrid::rowActivated, this, [this] { bt_cari_hareketClick(); });
    resize(1000, 640);
}

ledgers::CariBakiyeFilter TFrm_Cari_Bakiye::filter() const
{
    ledgers::CariBakiyeFilter f;
    f.kodu = m_kodu->text();
    f.adi = m_adi->text();
    f.grupId = m_grup->key();
    f.from = m_ftarih->date();
    f.to = m_etarih->date();
    f.secim = CariBakiyeSecim(m_diger->checkedId());
    return f;
}

void TFrm_Cari_Bakiye::setChoice(CariBakiyeSecim secim)
{
    // A choice with no matching button leaves the current selection as it is.
    if (QAbstractButton* b = m_diger->button(int(secim)))
        b->setChecked(true);
}

void TFrm_Cari_Bakiye::bt_sorgulaClick()
{
    runStatement(ledgers::cariBakiyeSql(filter()));
}

void TFrm_Cari_Bakiye::bt_cari_hareketClick()
{
    ui::guarded(this, [this] {
        // Nothing happens before a search has run or while no row is current.
        if (!hasSearched() || grid()->currentSourceRow() < 0)
            return;
        TFrm_Cari_Hareket* w = TFrm_Cari_Hareket::open(parentWidget());
        // The movement window gets the current row's ID and its title.
        w->showAccount(currentValue(QStringLiteral("ID")), currentValue(QStringLiteral("UNVANI")).toString());
    });
}
