/*
 * Implements the shared machinery of the criteria-driven report windows: type and choice tables,
 * the widgets that edit them, and the window that turns criteria into result sets for the report
 * engine. Each Page helper creates a box, wires its change signal straight into one field of the
 * window's single Criteria record, and appends a Binding that can push the field back into the box
 * and describe it as "caption: value". On each programmatic show the window resets the type
 * selection, applies mode defaults and loads the current page's boxes. Raporla asks the subclass
 * for a plan, opens Tbl_Rapor1 and optionally Tbl_Rapor2 with its parameters, then hands them to
 * the report engine as "R1" and "R2".
 */
#include "reports/criteria.h"

#include "data/dataset.h"
#include "data/query.h"
#include "reports/datamodul_rapor.h"
#include "store/datamodule.h"
#include "ui/dateedit.h"
#include "ui/enterastab.h"
#include "ui/errorbox.h"
#include "ui/messageservice.h"
#include "ui/turkish.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace reports {

QString typeSelection(const QList<int>& checked)
{
    // The leading blank is kept even with no codes, so an empty list yields " " and {1, 2, 9}
    // yields " 1,2,9".
    QString s = QStringLiteral(" ");
    for (int i = 0; i < checked.size(); ++i)
        s += (i == 0 ? QString() : QStringLiteral(",")) + QString::number(checked[i]);
    return s;
}

QList<int> selectedTypes(const QString& selection)
{
    QList<int> codes;
    // The lone blank of an empty selection survives SkipEmptyParts, but it trims to "" and fails
    // toInt, so it adds no code.
    for (const QString& part : selection.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int code = part.trimmed().toInt(&ok);
        // Bad parts and repeats are dropped and first-seen order is kept: " 1,x,2,1" gives [1, 2].
        if (ok && !codes.contains(code))
            codes << code;
    }
    return codes;
}

const QList<TypeEntry>& typeEntries(TypeList list)
{
    // Function-local statics are built once, on the first call, and the returned references stay
    // valid for the program's life; list order is the order a chooser shows the entries in.
    static const QList<TypeEntry> cariFis{{1, "Borç Dekontu"}, {2, "Alacak Dekontu"}, {3, "Tahsilat"},
                                          {4, "Ödeme"},        {5, "Açılış Borç"},    {6, "Açılış Alacak"},
                                          {7, "Devir Borç"},   {8, "Devir Alacak"},   {9, "Cari Virman"}};
    // The account movement list is the account receipt types followed by the invoice, cash and
    // quick-sale codes, so codes 1 to 9 mean the same in both lists.
    static const QList<TypeEntry> cariHareket = cariFis + QList<TypeEntry>{{70, "Alış (Fatura-Fiş)"},
                                                                           {71, "Alış İade (Fatura-Fiş)"},
                                                                           {74, "Satış (Fatura-Fiş)"},
                                                                           {75, "Satış İade (Fatura-Fiş)"},
                                                                           {90, "Cariden Tahsilat"},
                                                                           {91, "Cariye Ödeme"},
                                                                           {80, "Hızlı Satış"},
                                                                           {81, "Hızlı Satış İade"}};
    static const QList<TypeEntry> stokFis{{1, "Stok Giriş Fişi"},  {2, "Stok Çıkış Fişi"},  {3, "Sayım Fazlası"},
                                          {4, "Sayım Eksiği"},     {5, "Fire Fişi"},        {6, "Sarf Fişi"},
                                          {7, "Üretimden Giriş"},  {8, "Stok Açılış Fişi"}, {9, "Stok Devir Fişi"},
                                          {10, "Depo Transfer Fişi"}};
    static const QList<TypeEntry> documentKinds{{70, "Alış (Fatura-Fiş)"},       {71, "Alış İade (Fatura-Fiş)"},
                                                {74, "Satış (Fatura-Fiş)"},      {75, "Satış İade (Fatura-Fiş)"},
                                                {80, "Hızlı Satış"},             {81, "Hızlı Satış İade"}};
    static const QList<TypeEntry> stokHareket = stokFis
                                                + QList<TypeEntry>{{50, "Alış İrsaliyesi"},
                                                                   {51, "Alış İade İrsaliyesi"},
                                                                   {54, "Satış İrsaliye"},
                                                                   {55, "Satış İade İrsaliye"}}
                                                + documentKinds;
    static const QList<TypeEntry> stokBakiye = stokFis
                                               + QList<TypeEntry>{{50, "Alış İrsaliyesi"},
                                                                  {51, "Alış İade İrsaliyesi"},
                                                                  {54, "Satış İrsaliyesi"},
                                                                  {55, "Satış İade İrsaliyesi"}}
                                               + documentKinds;
    static const QList<TypeEntry> kasa{{90, "Cariden Tahsilat"}, {91, "Cariye Ödeme"}, {92, "Diğer Tahsilat"},
                                       {93, "Diğer Ödeme"},      {94, "Devir Gelir"},  {95, "Devir Gider"},
                                       {96, "Açılış Gelir"},     {97, "Açılış Gider"}, {98, "Kasa Virman"}};
    static const QList<TypeEntry> fatura{{70, "Alış (Fatura-Fiş)"},       {74, "Satış (Fatura-Fiş)"},
                                         {71, "Alış İade (Fatura-Fiş)"},  {75, "Satış İade (Fatura-Fiş)"},
                                         {80, "Hızlı Satış"},             {81, "Hızlı Satış İade"}};
    static const QList<TypeEntry> irsaliye{{50, "Alış İrsaliyesi"},
                                           {54, "Satış İrsaliyesi"},
                                           {51, "Alış İade İrsaliyesi"},
                                           {55, "Satış İade İrsaliyesi"}};
    switch (list) {
    case TypeList::CariFis: return cariFis;
    case TypeList::CariHareket: return cariHareket;
    case TypeList::StokFis: return stokFis;
    case TypeList::StokHareket: return stokHareket;
    case TypeList::StokBakiye: return stokBakiye;
    case TypeList::Kasa: return kasa;
    case TypeList::Fatura: return fatura;
    case TypeList::Irsaliye: return irsaliye;
    }
    // Only reached for a value outside the enum's named cases.
    return cariFis;
}

QString typeCaptionSql(const QString& column, TypeList list)
{
    // Builds "case COL when 90 then 'Cariden Tahsilat' ... end" from the list; having no else, a
    // code missing from the list gives NULL.
    QString sql = QStringLiteral("case ") + column;
    for (const TypeEntry& e : typeEntries(list)) {
        // A copy is taken because QString::replace changes its string in place, and the static
        // entry must not change; each single quote is doubled so the caption stays a valid SQL
        // literal.
        QString caption = e.caption;
        sql += QStringLiteral(" when %1 then '%2'").arg(e.code).arg(caption.replace(u'\'', QStringLiteral("''")));
    }
    return sql + QStringLiteral(" end");
}

const QList<ChoiceEntry>& choiceEntries(ChoiceList list)
{
    // A default QVariant is invalid, so every "Tümü" entry carries a null value that given()
    // reports as not given and the bound field stores nothing.
    const QVariant all;
    static const QList<ChoiceEntry> cariYon{{"Borç", 1}, {"Alacak", 2}, {"Tümü", all}};
    static const QList<ChoiceEntry> bakiye{{"Borç Bakiye", 2}, {"Alacak Bakiye", 1}, {"Sıfır Bakiye", 3}, {"Tümü", all}};
    static const QList<ChoiceEntry> cariSirala{{"Koda Göre", 1}, {"Ünvana Göre", 2}};
    static const QList<ChoiceEntry> stokSirala{{"Ürün Koduna Göre", 1}, {"Ürün Adına Göre", 2}};
    static const QList<ChoiceEntry> stokYon{{"Ürün Giriş", 1}, {"Ürün Çıkış", 2}, {"Tümü", all}};
    static const QList<ChoiceEntry> sorgu{{"Stokta Bulunan Ürünler", 1},       {"Minumum Sevide Olan Ürünler", 2},
                                          {"Maksimum Sevide Olan Ürünler", 3}, {"Ekside Olan Ürünler", 4},
                                          {"Mevcut Sıfır Olan Ürünler", 5},    {"Tümü", all}};
    static const QList<ChoiceEntry> fiyat{{"Ortalama Alış", 1},     {"Ortalama Satış", 2},     {"Stok Alış Fiyatı", 3},
                                          {"Stok Satış Fiyatı", 4}, {"Hızlı Satış Fiyatı", 5}, {"Fiyat 1", 6},
                                          {"Fiyat 2", 7},           {"Fiyat 3", 8}};
    static const QList<ChoiceEntry> kasaYon{{"Gelir", 1}, {"Gider", 2}, {"Tümü", all}};
    // Payment kinds store their caption text itself, not a number, so the field they bind to holds
    // a string such as "ÇEK".
    static const QList<ChoiceEntry> odeme{{"NAKİT", "NAKİT"}, {"ÇEK", "ÇEK"}, {"SENET", "SENET"},
                                          {"BANKA", "BANKA"}, {"DİĞER", "DİĞER"}, {"Tümü", all}};
    static const QList<ChoiceEntry> faturaYon{{"Giriş", 1}, {"Çıkış", 2}, {"Tümü", all}};
    static const QList<ChoiceEntry> kdv{{"Alış", 1}, {"Satış", 2}};
    static const QList<ChoiceEntry> durum{
        {"Faturalaştırılacak İrsaliyeler", "I"}, {"Faturalandırılan İrsaliyeler", "F"}, {"Tümü", all}};
    switch (list) {
    case ChoiceList::CariYon: return cariYon;
    case ChoiceList::BakiyeIsareti: return bakiye;
    case ChoiceList::CariSirala: return cariSirala;
    case ChoiceList::StokSirala: return stokSirala;
    case ChoiceList::StokYon: return stokYon;
    case ChoiceList::StokSorguTuru: return sorgu;
    case ChoiceList::StokFiyatTuru: return fiyat;
    case ChoiceList::KasaYon: return kasaYon;
    case ChoiceList::OdemeSekli: return odeme;
    case ChoiceList::FaturaYon: return faturaYon;
    case ChoiceList::KdvTaraf: return kdv;
    case ChoiceList::FaturalamaDurumu: return durum;
    }
    return cariYon;
}

namespace {

// "Şehir :" and a value give "Şehir: value".
QString describe(QString label, const QString& value)
{
    // Trimming before and after the chop turns "Şehir :" into "Şehir", so the result is "Şehir:
    // İzmir".
    label = label.trimmed();
    if (label.endsWith(u':'))
        label.chop(1);
    return label.trimmed() + QStringLiteral(": ") + value;
}

bool given(const QVariant& v)
{
    // Invalid, null and empty-string values count as not given; 0 and "False" do count as given.
    return v.isValid() && !v.isNull() && !(v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

} // namespace

namespace {

ui::KindChooser::Kinds kindsOf(const QList<TypeEntry>& entries)
{
    // Copies code and caption pairs in list order, so the chooser shows them as the table lists
    // them.
    ui::KindChooser::Kinds kinds;
    for (const TypeEntry& e : entries)
        kinds.append({e.code, e.caption});
    return kinds;
}

} // namespace

TypeCheckList::TypeCheckList(const QList<TypeEntry>& entries, QWidget* parent) : ui::KindChooser(kindsOf(entries), parent)
{
    // Relays the chooser's chosen codes as selection text (" " when none), the form that
    // Criteria::tipler holds.
    connect(this, &ui::KindChooser::choiceTaken, this, [this](const QList<int>& codes) { emit selectionChanged(typeSelection(codes)); });
}

ChoiceBox::ChoiceBox(QWidget* parent) : QComboBox(parent)
{
    // Every index change, whether by the user or by setValue, reports the new value, and the Page
    // helpers write it into the criteria field.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit valueChanged(value()); });
}

void ChoiceBox::setEntries(const QList<ChoiceEntry>& entries)
{
    // Blocked so clearing and refilling emit no valueChanged; otherwise the first entry, which Qt
    // makes current when the empty box gets its first item, would overwrite the bound field.
    const QSignalBlocker block(this);
    clear();
    for (const ChoiceEntry& e : entries)
        addItem(e.caption, e.value);
}

void ChoiceBox::setLookup(const QString& sql, const QString& keyField, const QString& nameField)
{
    // "Tümü" always comes first with a null value; with no data module or a closed database the
    // box holds only it.
    QList<ChoiceEntry> entries{{QStringLiteral("Tümü"), QVariant()}};
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    if (dm && dm->IBDatabase->isOpen()) {
        // Rows are read in the list transaction, shown by nameField and stored by keyField.
        data::Query q(dm->IBDatabase, dm->Tr_List, sql);
        q.exec();
        while (q.next())
            entries.append({q.value(nameField).toString(), q.value(keyField)});
    }
    setEntries(entries);
}

// No current item (index -1) reads as null.
QVariant ChoiceBox::value() const { return currentIndex() < 0 ? QVariant() : currentData(); }

void ChoiceBox::setValue(const QVariant& v)
{
    int index = -1;
    for (int i = 0; i < count(); ++i) {
        const QVariant d = itemData(i);
        // Values are compared as text, so 1 and "1" match; a value that is not given picks the
        // first entry whose value is not given, normally "Tümü".
        if (given(v) ? (given(d) && d.toString() == v.toString()) : !given(d)) {
            index = i;
            break;
        }
    }
    // With no match the index becomes -1; if that changes the index, valueChanged(null) follows
    // and the bound field is cleared.
    setCurrentIndex(index);
}

QLineEdit* CriteriaWindow::Page::text(const QString& label, const QString& name, QString Criteria::*field, int maxLength)
{
    // A Page is a temporary: what outlives it holds the window.
    CriteriaWindow* const win = w;
    // The edit belongs to the page widget, and the connection uses the window as context, so it
    // ends when the window is destroyed.
    auto* e = new QLineEdit(m_page);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    m_form->addRow(label, e);
    QObject::connect(e, &QLineEdit::textChanged, w, [win, field](const QString& t) { win->m_criteria.*field = t; });
    // Loading calls setText, which fires textChanged and writes the same text back into the field.
    win->m_bindings.append({m_page, [win, e, field] { e->setText(win->m_criteria.*field); },
                          [win, label, field]() -> QString {
                              const QString& v = win->m_criteria.*field;
                              // Empty text is not described, so it adds no line to the criteria
                              // text.
                              return v.isEmpty() ? QString() : describe(label, v);
                          }});
    return e;
}

ui::DateEdit* CriteriaWindow::Page::date(const QString& label, const QString& name, QDate Criteria::*field, bool described)
{
    CriteriaWindow* const win = w;
    auto* e = new ui::DateEdit(m_page);
    e->setObjectName(name);
    m_form->addRow(label, e);
    QObject::connect(e, &ui::DateEdit::dateChanged, w, [win, field](const QDate& d) { win->m_criteria.*field = d; });
    win->m_bindings.append({m_page, [win, e, field] { e->setDate(win->m_criteria.*field); },
                          [win, label, field, described]() -> QString {
                              const QDate& d = win->m_criteria.*field;
                              // An invalid date, or a box built with described false, leaves no
                              // line.
                              return described && d.isValid() ? describe(label, ui::formatDate(d)) : QString();
                          }});
    return e;
}

ChoiceBox* CriteriaWindow::Page::choice(const QString& label, const QString& name, QVariant Criteria::*field,
                                        const QList<ChoiceEntry>& entries)
{
    CriteriaWindow* const win = w;
    auto* c = new ChoiceBox(m_page);
    c->setObjectName(name);
    c->setEntries(entries);
    m_form->addRow(label, c);
    QObject::connect(c, &ChoiceBox::valueChanged, w, [win, field](const QVariant& v) { win->m_criteria.*field = v; });
    win->m_bindings.append({m_page, [win, c, field] { c->setValue(win->m_criteria.*field); },
                          [win, c, label, field]() -> QString {
                              // The line shows the box's current caption, not the stored value, so
                              // it matches the field only once loadPage has synced the box:
                              // CariYon with 2 reads "caption: Alacak".
                              return given(win->m_criteria.*field) ? describe(label, c->currentText()) : QString();
                          }});
    return c;
}

ChoiceBox* CriteriaWindow::Page::choice(const QString& label, const QString& name, QString Criteria::*field,
                                        const QList<ChoiceEntry>& entries)
{
    CriteriaWindow* const win = w;
    auto* c = new ChoiceBox(m_page);
    c->setObjectName(name);
    c->setEntries(entries);
    m_form->addRow(label, c);
    QObject::connect(c, &ChoiceBox::valueChanged, w,
                     [win, field](const QVariant& v) { win->m_criteria.*field = given(v) ? v.toString() : QString(); });
    win->m_bindings.append({m_page, [win, c, field] { c->setValue(win->m_criteria.*field); },
                          [win, c, label, field]() -> QString {
                              // As with the QVariant form, an empty field is not described and a
                              // set one shows the box's caption.
                              return (win->m_criteria.*field).isEmpty() ? QString() : describe(label, c->currentText());
                          }});
    return c;
}

ChoiceBox* CriteriaWindow::Page::lookup(const QString& label, const QString& name, QVariant Criteria::*field,
                                        const QString& sql, const QString& keyField, const QString& nameField)
{
    // Built with no entries and then filled, so the binding is in place before the lookup rows
    // arrive; setLookup blocks signals, so filling does not touch the field.
    auto* c = choice(label, name, field, {});
    c->setLookup(sql, keyField, nameField);
    return c;
}

TypeCheckList* CriteriaWindow::Page::types(const QString& label, const QString& name, TypeList list)
{
    CriteriaWindow* const win = w;
    auto* t = new TypeCheckList(typeEntries(list), m_page);
    t->setObjectName(name);
    m_form->addRow(label, t);
    // Every type list on any page writes the one Criteria::tipler field, so a window shows one
    // type list per page.
    QObject::connect(t, &TypeCheckList::selectionChanged, w, [win](const QString& s) { win->m_criteria.tipler = s; });
    win->m_bindings.append({m_page, [win, t] { t->setSelection(win->m_criteria.tipler); },
                          [win, t, label]() -> QString {
                              if (selectedTypes(win->m_criteria.tipler).isEmpty())
                                  return {};
                              // The description takes the chooser's tooltip, its line breaks
                              // turned into ", ".
                              return describe(label, t->toolTip().replace(u'\n', QStringLiteral(", ")));
                          }});
    return t;
}

QCheckBox* CriteriaWindow::Page::check(const QString& text, const QString& name, QString Criteria::*field)
{
    CriteriaWindow* const win = w;
    auto* c = new QCheckBox(text, m_page);
    c->setObjectName(name);
    m_form->addRow(QString(), c);
    QObject::connect(c, &QCheckBox::toggled, w, [win, field](bool on) {
        // The field holds the text "True" or "False"; loading checks the box only for exactly
        // "True".
        win->m_criteria.*field = on ? QStringLiteral("True") : QStringLiteral("False");
    });
    win->m_bindings.append({m_page, [win, c, field] { c->setChecked(win->m_criteria.*field == QLatin1String("True")); },
                          [] { return QString(); }});
    return c;
}

CriteriaWindow::CriteriaWindow(const QString& objectName, const QString& caption, int mode, QWidget* parent)
    : QDialog(parent)
    , m_mode(mode)
{
    setObjectName(objectName);
    setWindowTitle(caption);

    TFrm_DataModule* dm = TFrm_DataModule::instance();
    auto result = [&](const char* name) {
        // Both result sets are read-only and use the list transaction; with no data module they
        // get no database.
        auto* ds = new data::DataSet(dm ? dm->IBDatabase : nullptr, dm ? dm->Tr_List : nullptr, this);
        ds->setObjectName(QString::fromLatin1(name));
        ds->setReadOnly(true);
        return ds;
    };
    Tbl_Rapor1 = result("Tbl_Rapor1");
    Tbl_Rapor2 = result("Tbl_Rapor2");

    pc_sayfalar = new QStackedWidget(this);
    pc_sayfalar->setObjectName(QStringLiteral("pc_sayfalar"));

    bt_raporla = new QPushButton(QStringLiteral("Raporla"), this);
    bt_raporla->setObjectName(QStringLiteral("bt_raporla"));
    bt_tasarla = new QPushButton(QStringLiteral("Çıktı Tasarla"), this);
    bt_tasarla->setObjectName(QStringLiteral("bt_tasarla"));
    bt_kapat = new QPushButton(QStringLiteral("Kapat"), this);
    bt_kapat->setObjectName(QStringLiteral("bt_kapat"));
    // With autoDefault off, no button becomes the dialog's default when it gets focus, so Enter
    // does not press Raporla by chance.
    for (QPushButton* b : {bt_raporla, bt_tasarla, bt_kapat})
        b->setAutoDefault(false);
    connect(bt_raporla, &QPushButton::clicked, this, &CriteriaWindow::bt_raporlaClick);
    connect(bt_tasarla, &QPushButton::clicked, this, &CriteriaWindow::bt_tasarlaClick);
    // Kapat rejects the dialog instead of running a report.
    connect(bt_kapat, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bt_raporla);
    buttons->addWidget(bt_tasarla);
    buttons->addWidget(bt_kapat);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pc_sayfalar, 1);
    layout->addLayout(buttons);
    ui::EnterAsTab::install(this);

    if (TFrm_DataModule_Rapor* rp = TFrm_DataModule_Rapor::instance()) {
        TFrm_DataModule_Rapor::Criteria c;
        // These callbacks read m_criteria when the engine asks, so the engine always sees the
        // values as they stand at print time, not at construction.
        c.startDate = [this] { return m_criteria.ftarih; };
        c.endDate = [this] { return m_criteria.etarih; };
        // A window that answers no page break gives an empty string, whatever sayfa_atla holds.
        c.pageBreak = [this] { return hasPageBreak() ? m_criteria.sayfa_atla : QString(); };
        c.other = [this](const QString& name) { return variable(name); };
        rp->markReportWindow(this, c);
    }
}

CriteriaWindow::~CriteriaWindow()
{
    // Unregistering here keeps the engine from calling callbacks that capture a destroyed window.
    if (TFrm_DataModule_Rapor* rp = TFrm_DataModule_Rapor::instance())
        rp->unmarkReportWindow(this);
}

CriteriaWindow::Page CriteriaWindow::addPage(const QString& name)
{
    // The page has no parent until addWidget puts it into the stacked widget, which then owns it.
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* form = new QFormLayout(page);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    pc_sayfalar->addWidget(page);
    // The returned Page is a short-lived handle; the bindings it records are tagged with this page
    // widget.
    return Page(this, page, form);
}

void CriteriaWindow::showPage(const QString& name)
{
    // Without a break, the last page with the name wins; an unknown name leaves the current page
    // as it was.
    for (int i = 0; i < pc_sayfalar->count(); ++i)
        if (pc_sayfalar->widget(i)->objectName() == name)
            pc_sayfalar->setCurrentIndex(i);
}

QWidget* CriteriaWindow::currentPage() const { return pc_sayfalar->currentWidget(); }

void CriteriaWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show the program asked for resets the criteria; a spontaneous show, sent by the
    // window system, keeps them.
    if (!event->spontaneous())
        FormShow();
}

void CriteriaWindow::FormShow()
{
    // The type selection is reset before the mode defaults so a mode can still preset its own
    // types, and both happen before loadPage so the boxes show the final values.
    m_criteria.tipler = QStringLiteral(" ");
    applyPageDefaults();
    loadPage();
}

void CriteriaWindow::loadPage()
{
    // Only the current page's boxes are refreshed; boxes on other pages keep whatever they showed.
    QWidget* page = currentPage();
    for (const Binding& b : m_bindings)
        if (b.page == page)
            b.load();
}

void CriteriaWindow::closeEvent(QCloseEvent* event)
{
    // Closing both result sets lets go of their rows when the window closes.
    Tbl_Rapor1->close();
    Tbl_Rapor2->close();
    QDialog::closeEvent(event);
}

QString CriteriaWindow::criteriaText() const
{
    QStringList lines;
    QWidget* page = currentPage();
    // Lines follow the order the helpers were called in, and only the current page contributes.
    for (const Binding& b : m_bindings)
        if (b.page == page)
            if (const QString d = b.describe(); !d.isEmpty())
                lines << d;
    // Lines are joined by three blanks into one string, not by line breaks.
    return lines.join(QStringLiteral("   "));
}

QVariant CriteriaWindow::variable(const QString& name) const
{
    // Names are matched without regard to case; any other name answers an invalid QVariant.
    if (name.compare(QLatin1String("Rapor_Adi"), Qt::CaseInsensitive) == 0)
        return reportTitle();
    if (name.compare(QLatin1String("Kriterler"), Qt::CaseInsensitive) == 0)
        return criteriaText();
    return {};
}

bool CriteriaWindow::openResults(const ReportPlan& p)
{
    bool empty = false;
    const bool ok = ui::guarded(this, [&] {
        // Both sets are closed first, so a detail set from an earlier run never stays next to a
        // new R1.
        Tbl_Rapor1->close();
        Tbl_Rapor2->close();
        Tbl_Rapor1->setSelectSql(p.main.sql);
        for (auto it = p.main.params.cbegin(); it != p.main.params.cend(); ++it)
            Tbl_Rapor1->setParam(it.key(), it.value());
        Tbl_Rapor1->open();
        // With no rows the detail set is left closed, and the message below is shown.
        empty = Tbl_Rapor1->isEmpty();
        if (empty)
            return;
        // R1 is put on its first row before the detail set opens.
        Tbl_Rapor1->first();
        if (!p.second.isEmpty()) {
            Tbl_Rapor2->setSelectSql(p.second.sql);
            for (auto it = p.second.params.cbegin(); it != p.second.params.cend(); ++it)
                Tbl_Rapor2->setParam(it.key(), it.value());
            Tbl_Rapor2->open();
        }
    });
    // The "no records" message is shown only when the run itself succeeded; ok false means the
    // guarded block failed.
    if (ok && empty)
        ui::MessageService::show(QStringLiteral("Uyarı"), QStringLiteral("Kayıt bulunamadı."), ui::MessageIcon::Information,
                                 ui::MessageButton::Ok, this);
    return ok && !empty;
}

void CriteriaWindow::bt_raporlaClick()
{
    TFrm_DataModule_Rapor* rp = TFrm_DataModule_Rapor::instance();
    const ReportPlan p = plan();
    // Nothing happens with no report engine, an empty main statement, or a run that found no rows
    // or failed.
    if (!rp || p.main.isEmpty() || !openResults(p))
        return;
    // The engine receives the company binding and R1, plus R2 when the plan has a detail
    // statement.
    TFrm_DataModule_Rapor::Bindings sources{rp->company(), {QStringLiteral("R1"), Tbl_Rapor1}};
    if (!p.second.isEmpty())
        sources.append({QStringLiteral("R2"), Tbl_Rapor2});
    rp->preview(p.templateName, sources, this);
    // Only R2 is closed after the preview; R1 stays open, and the designer later binds whatever
    // rows it still holds.
    Tbl_Rapor2->close();
}

void CriteriaWindow::bt_tasarlaClick()
{
    TFrm_DataModule_Rapor* rp = TFrm_DataModule_Rapor::instance();
    const ReportPlan p = plan();
    // Designing needs only a template name, not a main statement.
    if (!rp || p.templateName.isEmpty())
        return;
    // R1 as it stands, open or not; the detail follows the rows the last run left.
    TFrm_DataModule_Rapor::Bindings sources{rp->company(), {QStringLiteral("R1"), Tbl_Rapor1}};
    if (!p.second.isEmpty()) {
        // R2 is opened only when R1 is open from an earlier run and R2 is closed; the guard's
        // result is not checked, so the designer opens even when this fails.
        if (Tbl_Rapor1->isOpen() && !Tbl_Rapor2->isOpen())
            ui::guarded(this, [&] {
                Tbl_Rapor2->setSelectSql(p.second.sql);
                for (auto it = p.second.params.cbegin(); it != p.second.params.cend(); ++it)
                    Tbl_Rapor2->setParam(it.key(), it.value());
                Tbl_Rapor2->open();
            });
        sources.append({QStringLiteral("R2"), Tbl_Rapor2});
    }
    rp->design(p.templateName, sources, this);
    // The detail set opened for the designer is closed again, so the next Raporla starts with R2
    // closed.
    Tbl_Rapor2->close();
}

} // namespace reports
