#pragma once
#include "tools/importer.h"
#include "tools/importwindow.h"
#include "ui/windows.h"

#include <QHash>

class QCheckBox;
class QSpinBox;

namespace data {
class DataSet;
}
namespace ui {
class TreeList;
}

namespace tools {

// The product and account imports: the group tree on the left, the column numbers, the
// row range and the preview on the right.
class MasterImportWindow : public ImportWindow {
    Q_OBJECT
public:
    enum class Kind { Stok, Cari };

    Kind kind() const { return m_kind; }
    QSpinBox* columnBox(const QString& column) const { return m_columns.value(column); }
    ui::TreeList* tree() const { return m_tree; }
    // The result of the last run.
    const ImportResult& lastResult() const { return m_result; }

    // The dry run last shown on the "Yapılacaklar" page.
    const ImportPlan& lastPlan() const { return m_plan; }

public slots:
    // Dry run, then (after the user says yes) writes exactly what it listed.
    void bt_aktarClick();
    // Dry run only: lists what each row would do.
    void bt_onizleClick();

protected:
    MasterImportWindow(Kind kind, QWidget* parent);

protected:
    void fileLoaded() override;

private:
    ImportOptions options() const;
    // The checks before a run, the file asked for when none is loaded yet; false when the
    // user was told why not or cancelled.
    bool readyToRun(ImportOptions* options);
    // Plans with the progress shown and lists the plan; false when stopped.
    bool makePlan(const ImportOptions& options);

    Kind m_kind;
    data::DataSet* m_groups = nullptr;
    ui::TreeList* m_tree = nullptr;
    QHash<QString, QSpinBox*> m_columns;
    QSpinBox *m_first = nullptr, *m_last = nullptr;
    QCheckBox *m_byCode = nullptr, *m_byBarcode = nullptr;
    bool m_lastTouched = false;
    ImportResult m_result;
    ImportPlan m_plan;
};

} // namespace tools

// "Excel'den Veri Al" of the stock list and the label window: creates or updates products.
class TFrm_Stok_Excel : public tools::MasterImportWindow {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Stok_Excel> instance;
    explicit TFrm_Stok_Excel(QWidget* parent = nullptr) : MasterImportWindow(Kind::Stok, parent)
    {
        setObjectName(QStringLiteral("TFrm_Stok_Excel"));
    }
    // Modal; returns when the window closes.
    static void open(QWidget* parent);
};

// "Excel'den Veri Al" of the account list: creates accounts.
class TFrm_Cari_Excel : public tools::MasterImportWindow {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Cari_Excel> instance;
    explicit TFrm_Cari_Excel(QWidget* parent = nullptr) : MasterImportWindow(Kind::Cari, parent)
    {
        setObjectName(QStringLiteral("TFrm_Cari_Excel"));
    }
    static void open(QWidget* parent);
};
