#pragma once
// What the filtered analysis reports share: the criteria record, the condition forms (every
// value a bound parameter), the type check list and choice boxes, and the window that runs a
// mode's statement into the report engine.
#include "data/conditions.h"
#include "ui/kindchooser.h"

#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace data {
class DataSet;
}
namespace ui {
class DateEdit;
}

namespace reports {

// The criteria of one report window. Each field exists once, so every page that shows, say,
// an account-title box edits the same value. Empty text or a NULL choice filters nothing.
struct Criteria {
    QString KODU, UNVANI, SEHIR;
    QVariant GRUP_ID;
    QVariant SIRALA = 1;
    QString evrak_no;
    QDate ftarih, etarih;
    QVariant giris_cikis;
    QString aciklama;
    QVariant diger;
    QString sayfa_atla = QStringLiteral("False");
    QString STOK_KODU, STOK_ADI, barkod;
    QVariant depo_id;
    QString cari;
    QVariant kasa, islem_turu;
    QString islem_sekli, irs_if;
    // The checked types as " " + "1,2,9"; a lone blank means every type.
    QString tipler = QStringLiteral(" ");
};

// How many characters each text criterion takes.
namespace width {
inline constexpr int KODU = 50, UNVANI = 250, SEHIR = 150, evrak_no = 30, aciklama = 250, STOK_KODU = 50,
                     STOK_ADI = 250, barkod = 30, cari = 250;
}

// The type selection text of the checked codes, in list order: " " when none, else a blank
// followed by the codes joined with "," (" 1,2,9").
QString typeSelection(const QList<int>& checked);
// The codes of a selection text; anything that is not a whole number is skipped.
QList<int> selectedTypes(const QString& selection);

using data::fitsWin1254;
// The parameters of one statement. Several condition lists (an opening-balance part and the
// movements after it) share one set, so their names never clash.
using Params = data::SqlParams;

// One statement's conditions. Nothing typed ever reaches the statement's text.
class Conditions : public data::Conditions {
public:
    using data::Conditions::Conditions;
    // "column in (codes)" of the selection text; nothing while it is " ".
    void types(const QString& column, const QString& selection) { in(column, selectedTypes(selection)); }
};

struct Statement {
    QString sql;
    QVariantMap params;
    bool isEmpty() const { return sql.isEmpty(); }
};

// What one mode prints: its template, "R1" and, where the mode has one, "R2" (all detail rows
// at once; the template ties them to R1 by key).
struct ReportPlan {
    QString templateName;
    Statement main;
    Statement second;
};

// The type check lists of the pages.
enum class TypeList { CariFis, CariHareket, StokFis, StokHareket, StokBakiye, Kasa, Fatura, Irsaliye };
struct TypeEntry {
    int code;
    QString caption;
};
const QList<TypeEntry>& typeEntries(TypeList list);
// "case column when 1 then 'Borç Dekontu' ... end": the type's caption for a template to print.
QString typeCaptionSql(const QString& column, TypeList list);

// The fixed choice lists; an entry with a NULL value ("Tümü") stores nothing.
enum class ChoiceList {
    CariYon, BakiyeIsareti, CariSirala, StokSirala, StokYon, StokSorguTuru, StokFiyatTuru, KasaYon, OdemeSekli,
    FaturaYon, KdvTaraf, FaturalamaDurumu
};
struct ChoiceEntry {
    QString caption;
    QVariant value;
};
const QList<ChoiceEntry>& choiceEntries(ChoiceList list);

// The widget kit's kind chooser over the types of a list; its selection is the type
// selection text.
class TypeCheckList : public ui::KindChooser {
    Q_OBJECT
public:
    explicit TypeCheckList(const QList<TypeEntry>& entries, QWidget* parent = nullptr);
    QString selection() const { return typeSelection(chosen()); }
    // Ticks the codes of a selection text (others cleared).
    void setSelection(const QString& selection) { setChosen(selectedTypes(selection)); }

signals:
    // When the list closes after a change (and on setSelection / setChosen).
    void selectionChanged(const QString& selection);
};

// A choice box: fixed entries or lookup rows; "Tümü" (NULL) stores nothing.
class ChoiceBox : public QComboBox {
    Q_OBJECT
public:
    explicit ChoiceBox(QWidget* parent = nullptr);
    void setEntries(const QList<ChoiceEntry>& entries);
    // Rows of a lookup select: `keyField` stored, `nameField` shown, "Tümü" first.
    void setLookup(const QString& sql, const QString& keyField, const QString& nameField);
    QVariant value() const;
    void setValue(const QVariant& value);

signals:
    void valueChanged(const QVariant& value);
};

// A report window: the one criteria page of its mode, "Raporla", "Çıktı Tasarla", "Kapat".
// "Raporla" builds the mode's statements from the criteria, runs them in the read transaction
// and hands the rows to the report engine; no rows answer "Kayıt bulunamadı."; a database
// error is shown with its text and the window stays open with its criteria.
class CriteriaWindow : public QDialog {
    Q_OBJECT
public:
    CriteriaWindow(const QString& objectName, const QString& caption, int mode, QWidget* parent = nullptr);
    ~CriteriaWindow() override;

    int mode() const { return m_mode; }
    Criteria& criteria() { return m_criteria; }
    const Criteria& criteria() const { return m_criteria; }
    // The page of the mode (objectName is the page's name).
    QWidget* currentPage() const;
    // The mode's template and statements for the criteria as they stand.
    virtual ReportPlan plan() const = 0;
    // The caption of the mode's catalogue entry.
    virtual QString reportTitle() const = 0;

    void bt_raporlaClick();
    void bt_tasarlaClick();

    data::DataSet* Tbl_Rapor1;
    data::DataSet* Tbl_Rapor2;

protected:
    // A page with its fields, built by the window; each helper binds a box to one field of
    // the criteria record, and the box shows that field each time its page is shown.
    class Page {
    public:
        Page(CriteriaWindow* window, QWidget* page, QFormLayout* form) : w(window), m_page(page), m_form(form) {}
        QWidget* widget() const { return m_page; }
        QLineEdit* text(const QString& label, const QString& name, QString Criteria::*field, int maxLength);
        // A start or end date is printed by the template's own date line, so it can stay out
        // of the criteria text.
        ui::DateEdit* date(const QString& label, const QString& name, QDate Criteria::*field, bool described = true);
        ChoiceBox* choice(const QString& label, const QString& name, QVariant Criteria::*field,
                          const QList<ChoiceEntry>& entries);
        ChoiceBox* choice(const QString& label, const QString& name, QString Criteria::*field,
                          const QList<ChoiceEntry>& entries);
        ChoiceBox* lookup(const QString& label, const QString& name, QVariant Criteria::*field, const QString& sql,
                          const QString& keyField, const QString& nameField);
        TypeCheckList* types(const QString& label, const QString& name, TypeList list);
        QCheckBox* check(const QString& text, const QString& name, QString Criteria::*field);

    private:
        CriteriaWindow* w;
        QWidget* m_page;
        QFormLayout* m_form;
    };
    Page addPage(const QString& name);
    void showPage(const QString& name);
    // Mode defaults applied each time the window shows (after the type selection is reset).
    virtual void applyPageDefaults() {}
    // Whether the window answers "Sayfa_Atla".
    virtual bool hasPageBreak() const { return false; }
    // Shown fields as "caption: value" lines for the template's criteria block.
    QString criteriaText() const;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    // Runs the plan into the result sets; false after a message (no rows, database error).
    bool openResults(const ReportPlan& p);
    void loadPage();
    QVariant variable(const QString& name) const;

    int m_mode;
    Criteria m_criteria;
    QStackedWidget* pc_sayfalar;
    QPushButton* bt_raporla;
    QPushButton* bt_tasarla;
    QPushButton* bt_kapat;
    struct Binding {
        QWidget* page;
        std::function<void()> load;        // field -> box
        std::function<QString()> describe; // "caption: value", empty when not given
    };
    QList<Binding> m_bindings;
};

} // namespace reports
