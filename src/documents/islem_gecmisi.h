#pragma once
#include "master/listwindow.h"
#include "store/newdocument.h"
#include "ui/windows.h"

#include <QDate>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace ui {
class DateEdit;
}

namespace documents {

// What the "İşlem Geçmişi" window searches for; empty fields do not filter.
struct GecmisFilter {
    QDate ftarih, etarih;  // server time of the change, both days included
    QString kullanici;     // exact program user
    QString istemci;       // part of the till's address or program
    QString belgeTablo;    // the document's table (FATURA, STOK, ...)
    QString evrakNo;       // every change of the documents that carried this number
    QString islem;         // E, D or S
};

// The change log's rows: the statement and its bound values. A number first finds its
// documents (the index on EVRAK_NO), then their whole history by document (the index on
// BELGE_TABLO, BELGE_ID), so a line whose own copy of the number is empty still shows.
struct GecmisQuery {
    QString sql;
    QVariantMap params;
};
GecmisQuery gecmisQuery(const GecmisFilter& f, const QList<std::pair<QString, int>>& documents);
GecmisQuery belgeGecmisiQuery(const QString& belgeTablo, int belgeId);

// The log's document table of an editor's table and back.
QString logTable(store::DocumentTable table);
std::optional<store::DocumentTable> documentTable(const QString& logTable);

// Opens the history window on one document's timeline (administrators only: others are told).
void showDocumentHistory(store::DocumentTable table, const QVariant& id, QWidget* parent);

} // namespace documents

// "İşlem Geçmişi": the change log the database writes, by date, user, till, table, number
// and kind; one document's timeline; opens the document while it exists; to a spreadsheet.
class TFrm_Islem_Gecmisi : public master::ListWindow {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Islem_Gecmisi> instance;
    explicit TFrm_Islem_Gecmisi(QWidget* parent = nullptr);
    static TFrm_Islem_Gecmisi* open(QWidget* mainWindow);

    documents::GecmisFilter filter() const;
    // One document's changes, oldest first.
    void showDocument(const QString& belgeTablo, int belgeId);

public slots:
    void bt_sorgulaClick();
    void bt_belge_gecmisiClick();
    void bt_belgeyi_acClick();

protected:
    void openCard(master::CardMode, const QVariant&) override {}
    bool inUse(data::Transaction*, const QVariant&) const override { return false; }
    QString table() const override { return QStringLiteral("ISLEM_GECMISI"); }

private:
    QLineEdit *m_kullanici, *m_istemci, *m_evrakNo;
    ui::DateEdit *m_ftarih, *m_etarih;
    QComboBox *m_tablo, *m_islem;
    QLabel* m_baslik;
};
