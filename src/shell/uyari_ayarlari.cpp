/*
 * Adds a "Uyarılar" settings tab with one combo box per save-time rule: stock, risk and duplicate
 * number. Each box offers Allow, Warn and Block and is tied to its rule's column in the settings
 * row. Choosing an item writes the mode's int into that column at once, like the main page's
 * editors, so "Kaydet" posts it with the rest of the row. load() copies the columns back into the
 * boxes under m_loading.
 */
#include "shell/uyari_ayarlari.h"

#include "store/datamodule.h"
#include "store/saveguard.h"
#include "ui/errorbox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace shell {

WarningSettingsPage::WarningSettingsPage(QWidget* parent) : SettingsPage(parent)
{
    using store::guard::Rule;
    auto* group = new QGroupBox(QStringLiteral("Kayıt Sırasında Uyarılar"), this);
    auto* form = new QFormLayout(group);
    const struct {
        const char* name;
        Rule rule;
        QString caption;
    } rows[] = {
        {"cb_uyari_stok", Rule::Stock, QStringLiteral("Depodaki miktardan fazla satış / çıkış :")},
        {"cb_uyari_risk", Rule::Risk, QStringLiteral("Cari risk limiti aşımı (veresiye, satış faturası) :")},
        {"cb_uyari_evrak_no", Rule::DuplicateNumber, QStringLiteral("Tedarikçide aynı alış faturası numarası :")},
    };
    for (const auto& r : rows) {
        auto* box = new QComboBox(group);
        box->setObjectName(QString::fromLatin1(r.name));
        // The item data is the mode as an int. It is what gets written, and load() looks items up
        // by it.
        box->addItem(QStringLiteral("İzin ver"), int(store::guard::Mode::Allow));
        box->addItem(QStringLiteral("Uyar"), int(store::guard::Mode::Warn));
        box->addItem(QStringLiteral("Engelle"), int(store::guard::Mode::Block));
        form->addRow(r.caption, box);
        const QString column = store::guard::settingColumn(r.rule);
        m_boxes.append({box, column});
        // The same guard as the main page: nothing is written while load() runs, or when the row
        // is closed or has no current row.
        connect(box, &QComboBox::currentIndexChanged, this, [this, box, column] {
            data::DataSet* row = TFrm_DataModule::instance()->Tbl_Tanimlar;
            if (m_loading || !row->isOpen() || row->currentRow() < 0)
                return;
            ui::guarded(this, [&] { row->setValue(column, box->currentData()); });
        });
    }
    auto* note = new QLabel(QStringLiteral("Uyar: kaydetmeden önce sorulur. Engelle: belge kaydedilmez.\n"
                                           "Denetim kayıt anındaki veritabanı rakamlarıyla yapılır; aynı anda "
                                           "kaydeden kasalar birbirini bekler."),
                            this);
    note->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(note);
    layout->addStretch();

    // Reloads on a reset, and on a row change only when no edit is pending, so a choice not yet
    // posted is kept.
    load();
    data::DataSet* row = TFrm_DataModule::instance()->Tbl_Tanimlar;
    connect(row, &data::DataSet::reset, this, &WarningSettingsPage::load);
    connect(row, &data::DataSet::rowChanged, this, [this, row] {
        if (!m_loading && !row->isEditing())
            load();
    });
}

void WarningSettingsPage::load()
{
    data::DataSet* row = TFrm_DataModule::instance()->Tbl_Tanimlar;
    m_loading = true;
    for (const auto& [box, column] : m_boxes) {
        // A closed row or one with no current row reads as 0. A stored value that matches no
        // item's data selects the first item.
        const int v = row->isOpen() && row->currentRow() >= 0 ? row->value(column).toInt() : 0;
        const int i = box->findData(v);
        box->setCurrentIndex(i >= 0 ? i : 0);
    }
    m_loading = false;
}

void registerWarningSettingsPage()
{
    // The name "uyarilar" gives the tab the object name "tab_uyarilar"; registering it again
    // replaces the page.
    addSettingsPage(QStringLiteral("uyarilar"),
                    {QStringLiteral("Uyarılar"), [](QWidget* parent) { return new WarningSettingsPage(parent); }});
}

} // namespace shell
