/*
 * The account list window builds a filter box of code, title, group and sort order, and its search
 * button turns that box into a parameterised query over searchSelect() whose rows, balances
 * included, fill the grid. open() keeps a single window through the instance reference and shows
 * it only when that call created it. Cards open through TFrm_Cari_Kart, and the base list's usage
 * check is answered by master::usage::cari inside the transaction it passes in.
 */
#include "master/cari_liste.h"

#include "data/dataset.h"
#include "data/transaction.h"
#include "master/cari_kart.h"
#include "master/fields.h"
#include "master/search.h"
#include "master/usage.h"
#include "store/datamodule.h"
#include "ui/connectguarded.h"
#include "ui/datagrid.h"
#include "ui/lookupcombo.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using master::CardMode;

// The balance is a correlated subquery: sum of BORC minus sum of ALACAK over the account's
// CARI_HAREKET rows. An account with no movements gets NULL rather than zero, since SUM over no
// rows is NULL. The left outer join keeps accounts without a group, with PR_NAME null.
QString TFrm_Cari_Liste::searchSelect()
{
    // The memo columns stay out: the list never shows them.
    return QStringLiteral(
        "SELECT cari.id, cari.cari_grup_id, cari.kodu, cari.unvani, cari.adres, cari.adres_devami, cari.sehir, "
        "cari.telefon_1, cari.telefon_2, cari.vergi_dairesi, cari.vergi_no, cari.i_isim, cari.i_telefon_1, cari.i_telefon_2, "
        "cari.i_faks, cari.i_eposta, cari.i_web, cari_grup.pr_name , "
        "(select sum(BORC)-sum(ALACAK) from CARI_HAREKET where cari_id=cari.id) as BAKIYE "
        " from CARI "
        "left outer join cari_grup on (cari.cari_grup_id = cari_grup.pr_id) ");
}

TFrm_Cari_Liste* TFrm_Cari_Liste::open(QWidget* mainWindow)
{
    bool created = false;
    TFrm_Cari_Liste* w = instance.open([] { return new TFrm_Cari_Liste; }, &created);
    // showModeless runs only when created comes back true; a later call returns the existing
    // window without showing it again.
    if (created)
        ui::showModeless(w, mainWindow);
    return w;
}

TFrm_Cari_Liste::TFrm_Cari_Liste(QWidget* parent)
    : master::ListWindow(TFrm_DataModule::instance()->Tbl_Cari_Liste, QStringLiteral("CARİ HESAPLAR"), parent)
{
    setObjectName(QStringLiteral("TFrm_Cari_Liste"));
    setWindowTitle(QStringLiteral("Cari Hesaplar"));

    // The group dataset is owned by this window, so its refresh connection from openGroups ends
    // when the window goes.
    m_grup = master::openGroups(QStringLiteral("cari_grup"), this);

    QGridLayout* f = filterLayout();
    QWidget* box = f->parentWidget();
    // These maximum lengths also bound the search, since bt_sorgulaClick passes maxLength() to
    // each contains condition.
    m_kodu = master::lineEdit("ed_kodu", 50, box);
    m_unvani = master::lineEdit("ed_unvani", 250, box);
    m_grupBox = master::groupCombo(m_grup, box, this);
    auto* order = new QGroupBox(QStringLiteral("Sıralama"), box);
    m_koda = new QRadioButton(QStringLiteral("Koda Göre"), order);
    m_koda->setObjectName(QStringLiteral("rb_koda_gore"));
    m_unvana = new QRadioButton(QStringLiteral("Ünvana Göre"), order);
    m_unvana->setObjectName(QStringLiteral("rb_unvana_gore"));
    // Sorting by code is the default.
    m_koda->setChecked(true);
    auto* ol = new QVBoxLayout(order);
    ol->addWidget(m_koda);
    ol->addWidget(m_unvana);
    f->addWidget(new QLabel(QStringLiteral("Kodu "), box), 0, 0);
    f->addWidget(m_kodu, 0, 1);
    f->addWidget(new QLabel(QStringLiteral("Ünvanı "), box), 1, 0);
    f->addWidget(m_unvani, 1, 1);
    f->addWidget(new QLabel(QStringLiteral("Grup Adı"), box), 2, 0);
    f->addWidget(m_grupBox, 2, 1);
    // The sort box spans rows 0 to 2 in column 2; column 3 holds no widget, so its stretch shares
    // the spare width with the edit column.
    f->addWidget(order, 0, 2, 3, 1);
    f->setColumnStretch(1, 1);
    f->setColumnStretch(3, 1);

    ui::connectGuarded(addButton("bt_sorgula", QStringLiteral("Sorgula")), &QPushButton::clicked, this, &TFrm_Cari_Liste::bt_sorgulaClick);
    addCardButtons();
    // The account import belongs to the bulk tools.
    ui::connectGuarded(addButton("bt_excelden_aktar", QStringLiteral("<< Excel'den Aktar")), &QPushButton::clicked, this,
            [this] { if (exceldenAktar) exceldenAktar(this); });
    addClosingButtons();

    using ui::ColumnFormat;
    using ui::GridColumn;
    // BAKIYE is the subquery alias from searchSelect, shown as money; the three contact columns
    // are set up but hidden.
    grid()->setColumns({
        GridColumn("KODU", QStringLiteral("Cari Kodu")),
        GridColumn("UNVANI", QStringLiteral("Cari Ünvanı")).withWidth(280),
        GridColumn("PR_NAME", QStringLiteral("Cari Grup")),
        GridColumn("TELEFON_1", QStringLiteral("Telefon 1")),
        GridColumn("TELEFON_2", QStringLiteral("Telefon 2")),
        GridColumn("I_ISIM", QStringLiteral("Yetkili")).hidden(),
        GridColumn("I_TELEFON_1", QStringLiteral("Yetkili Telefon 1")).hidden(),
        GridColumn("I_TELEFON_2", QStringLiteral("Yetkili Telefon 2")).hidden(),
        GridColumn("BAKIYE", QStringLiteral("Bakiye"), ColumnFormat::Money),
    });
    // Activating a row does what the edit button does.
    ui::connectGuarded(grid(), &ui::DataGrid::rowActivated, this, [this] { bt_duzenleClick(); });
    resize(900, 560);
}

void TFrm_Cari_Liste::bt_sorgulaClick()
{
    // Example: with "ab" typed into the title and Ünvana Göre checked, the query gets a contains
    // condition on UNVANI for "ab", the code condition from the empty code box, the group
    // condition from the combo's key, and ORDER BY UNVANI.
    master::SearchSql s(searchSelect());
    s.contains(QStringLiteral("kodu"), m_kodu->text(), m_kodu->maxLength());
    s.contains(QStringLiteral("UNVANI"), m_unvani->text(), m_unvani->maxLength());
    s.equals(QStringLiteral("CARI_GRUP_ID"), m_grupBox->key());
    s.setOrderBy(m_unvana->isChecked() ? QStringLiteral("UNVANI") : QStringLiteral("kodu"));
    runSearch(s.sql(), s.params());
}

void TFrm_Cari_Liste::openCard(CardMode mode, const QVariant& id)
{
    TFrm_Cari_Kart::open(mode, id, this);
}

bool TFrm_Cari_Liste::inUse(data::Transaction* tr, const QVariant& id) const
{
    // The check runs on the transaction's own database and inside that transaction.
    return master::usage::cari(tr->database(), tr, id);
}
