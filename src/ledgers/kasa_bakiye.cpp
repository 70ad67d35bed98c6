/*
 * Builds the cash box balance window. It has filters for box, date range, income or expense side,
 * kinds, movement type and payment form, plus a radio group that selects boxes by their balance.
 * filter() gathers these into a KasaBakiyeFilter, which kasaBakiyeSql turns into the statement.
 * From a chosen row, Kasa Hareket opens the cash movement list for that box.
 */
#include "ledgers/kasa_bakiye.h"

#include "ledgers/captions.h"
#include "ledgers/kasa_hareket.h"
#include "store/codes.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/errorbox.h"
#include "ui/kindchooser.h"
#include "ui/lookupcombo.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

using ledgers::KasaBakiyeSecim;

TFrm_Kasa_Bakiye* TFrm_Kasa_Bakiye::open(QWidget* mainWindow)
{
    // Only the call that creates the window shows it; later calls return the open one.
    bool created = false;
    TFrm_Kasa_Bakiye* w = instance.open([] { return new TFrm_Kasa_Bakiye; }, &created);
    if (created)
        ui::showModeless(w, mainWindow);
    return w;
}

TFrm_Kasa_Bakiye::TFrm_Kasa_Bakiye(QWidget* parent)
    : LedgerWindow(QStringLiteral("TFrm_Kasa_Bakiye"), QStringLiteral("Kasa Bakiye Listesi"), QStringLiteral("KASA BAKİYE LİSTESİ"),
                   parent)
{
    m_kasa = lookupCombo("cb_kasa", QStringLiteral("select id, kasa from kasa order by kasa"), QStringLiteral("KASA"));
    m_islemTuru = lookupCombo("cb_hareket_turu", QStringLiteral("select id, islem_turu from kasa_islem_turu order by islem_turu"),
                              QStringLiteral("ISLEM_TURU"));
    m_gelirGider = choiceCombo("cb_hareket_tipi", {{QVariant(), QStringLiteral("Tümü")},
                                                   {codes::GirisCikis::Gelir, codes::gelirGiderCaption(codes::GirisCikis::Gelir)},
                                                   {codes::GirisCikis::Gider, codes::gelirGiderCaption(codes::GirisCikis::Gider)}});
    // The first entry, Tümü, has an empty value, which currentData().toString() reads as an empty
    // string. Every other entry uses its own text as its value.
    QList<std::pair<QVariant, QString>> sekiller{{QVariant(), QStringLiteral("Tümü")}};
    for (const QString& s : codes::islemSekilleri())
        sekiller.append({s, s});
    m_islemSekli = choiceCombo("cb_islem_sekli", sekiller);
    m_tipi = new ui::KindChooser(ledgers::kasaHareketKinds(), filterPanel());
    m_tipi->setObjectName(QStringLiteral("cb_islem_tipi"));
    addFilterRow(0, 0, QStringLiteral("Kasa Hesabı"), m_kasa);
    addFilterRow(1, 0, QStringLiteral("Evrak Tarihi"), dateRange("ed_ftarih", "ed_etarih", &m_ftarih, &m_etarih));
    addFilterRow(2, 0, QStringLiteral("Hareket Tipi"), m_gelirGider);
    addFilterRow(0, 1, QStringLiteral("İşlem Tipi"), m_tipi);
    addFilterRow(1, 1, QStringLiteral("Hareket Türü"), m_islemTuru);
    addFilterRow(2, 1, QStringLiteral("İşlem Şekli"), m_islemSekli);

    auto* box = new QGroupBox(filterPanel());
    box->setObjectName(QStringLiteral("gb_diger"));
    auto* bl = new QVBoxLayout(box);
    m_diger = new QButtonGroup(this);
    const QList<std::pair<KasaBakiyeSecim, QString>> choices{
        {KasaBakiyeSecim::Tum, QStringLiteral("Tüm Hesaplar")},
        {KasaBakiyeSecim::Gider, QStringLiteral("Gider Bakiyesi Olan Hesaplar")},
        {KasaBakiyeSecim::Gelir, QStringLiteral("Gelir Bakiyesi Olan Hesaplar")},
        {KasaBakiyeSecim::Sifir, QStringLiteral("Bakiyesi Sıfır Olan Hesaplar")},
    };
    for (const auto& [code, text] : choices) {
        auto* rb = new QRadioButton(text, box);
        rb->setObjectName(QStringLiteral("rb_diger_%1").arg(int(code)));
        // The button id equals the KasaBakiyeSecim value, so filter() turns checkedId straight
        // back into the choice.
        m_diger->addButton(rb, int(code));
        bl->addWidget(rb);
    }
    // Tüm is checked from the start, so checkedId gives a choice and not -1 before the user picks
    // one.
    m_diger->button(int(KasaBakiyeSecim::Tum))->setChecked(true);
    // The group box sits in column 4 and spans rows 0 to 2, beside the filter columns.
    filterLayout()->addWidget(box, 0, 4, 3, 1);
    filterLayout()->setColumnStretch(1, 1);
    filterLayout()->setColumnStretch(3, 1);

    addSearchButton();
    connect(addButton("bt_kasa_hareket", QStringLiteral("Kasa\nHareket")), &QPushButton::clicked, this,
            &TFrm_Kasa_Bakiye::bt_kasa_hareketClick);
    addClosingButtons();

    using ui::ColumnFormat;
    using ui::GridColumn;
    grid()->setColumns({
        GridColumn("KASA", QStringLiteral("Kasa Adı")).withWidth(220),
        GridColumn("TGELIR", QStringLiteral("Gelir Tutar"), ColumnFormat::Money),
        GridColumn("TGIDER", QStringLiteral("Gider Tutar"), ColumnFormat::Money),
        GridColumn("BAKIYE", QStringLiteral("Bakiye"), ColumnFormat::Money),
    });
    // The KASA column takes the grid's spare width.
    grid()->setStretchField(QStringLiteral("KASA"));
    setTotals({{QStringLiteral("N"), QStringLiteral("Kasa"), ui::ColumnFormat::Int},
               {QStringLiteral("TGELIR"), QStringLiteral("Gelir"), ui::ColumnFormat::Money},
               {QStringLiteral("TGIDER"), QStringLiteral("Gider"), ui::ColumnFormat::Money},
               {QStringLiteral("BAKIYE"), QStringLiteral("Bakiye"), ui::ColumnFormat::Money}});
    // Activating a row opens that box's movements, the same as the button.
    connect(grid(), &ui::DataGrid::rowActivated, this, [this] { bt_kasa_hareketClick(); });
    resize(900, 560);
}

ledgers::KasaBakiyeFilter TFrm_Kasa_Bakiye::filter() const
{
    ledgers::KasaBakiyeFilter f;
    f.kasaId = m_kasa->key();
    f.from = m_ftarih->date();
    f.to = m_etarih->date();
    // Tümü's empty value reads as 0.
    f.girisCikis = m_gelirGider->currentData().toInt();
    f.kinds = m_tipi->chosen();
    f.islemTuru = m_islemTuru->key();
    f.islemSekli = m_islemSekli->currentData().toString();
    f.secim = KasaBakiyeSecim(m_diger->checkedId());
    return f;
}

void TFrm_Kasa_Bakiye::setChoice(KasaBakiyeSecim secim)
{
    // A value with no button leaves the current choice as it is.
    if (QAbstractButton* b = m_diger->button(int(secim)))
        b->setChecked(true);
}

void TFrm_Kasa_Bakiye::bt_sorgulaClick()
{
    runStatement(ledgers::kasaBakiyeSql(filter()));
}

void TFrm_Kasa_Bakiye::bt_kasa_hareketClick()
{
    ui::guarded(this, [this] {
        // Nothing happens before a search or when no row is current.
        if (!hasSearched() || grid()->currentSourceRow() < 0)
            return;
        // Opens or reuses the movement list under this window's parent, then narrows it to the
        // row's box ID.
        TFrm_Kasa_Hareket* w = TFrm_Kasa_Hareket::open(parentWidget());
        w->showCashBox(currentValue(QStringLiteral("ID")));
    });
}
