#pragma once
#include <QDateTime>
#include <QDialog>
#include <QVariantMap>

namespace ui {
class BackgroundRead;
class DateTimeEdit;
class LookupCombo;
} // namespace ui
class QLabel;
class QPushButton;

// The sales reports over quick sales (kinds 80 and 81): daily totals, detailed lines,
// documents, three profit analyses and a general list, each a query fed to a template.
class TFrm_HSatis_Rapor1 : public QDialog {
    Q_OBJECT
public:
    enum Kind {
        GunlukSatis = 1,
        GunlukSatisDetayli = 2,
        SatisDokumu = 3,
        KarZarar = 4,
        KarZararCari = 5,
        KarZararCariDetayli = 6,
        GenelRapor = 7,
    };

    // The filter record. An empty date is no bound on its side.
    struct Filter {
        QDateTime ftarih;
        QDateTime etarih;
        QString kullanici; // empty: every user
        int maliyet = 1;   // cost method 1..13 (kinds 4 to 6)
    };
    struct Statement {
        QString sql;
        QVariantMap params;
    };
    // The statement of a kind; every value is a parameter.
    static Statement statement(int kind, const Filter& filtre);
    static QString templateName(int kind); // "RpHS1.fr3" ..
    static QString reportTitle(int kind);  // the menu item's text
    static const QList<QPair<QVariant, QString>>& costMethods();

    explicit TFrm_HSatis_Rapor1(int kind, QWidget* parent = nullptr);
    ~TFrm_HSatis_Rapor1() override;

    int kind() const { return m_kind; }
    Filter filter() const;

    // Both read the rows off the window's thread ("Durdur" stops) and then show the preview
    // or the designer.
    void bt_raporlaClick();
    void bt_tasarlaClick();
    ui::BackgroundRead* reader() const { return m_reader; }

private:
    enum class Output { Preview, Design };
    void runReport(Output output);
    QVariant variable(const QString& name) const;

    int m_kind;
    ui::BackgroundRead* m_reader;
    ui::DateTimeEdit* ed_ftarih;
    ui::DateTimeEdit* ed_etarih;
    ui::LookupCombo* lc_kullanici;
    ui::LookupCombo* lc_maliyet;
    QLabel* lbl_maliyet;
    QPushButton* bt_raporla;
    QPushButton* bt_tasarla;
    QPushButton* bt_iptal;
};
