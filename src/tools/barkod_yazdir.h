#pragma once
#include "ui/windows.h"
#include <QWidget>

class QTabWidget;

namespace data {
class DataSet;
}
namespace ui {
class DataGrid;
}
namespace tools {
class ProductFilter;
}
namespace master {
enum class CardMode;
}

// "Barkod Yazdır": products picked into the company's label queue, each label with its
// copies and three free texts, printed with one of the label templates.
class TFrm_Barkod_Yazdir : public QWidget {
    Q_OBJECT
public:
    static inline ui::WindowRef<TFrm_Barkod_Yazdir> instance;
    explicit TFrm_Barkod_Yazdir(QWidget* parent = nullptr);

    data::DataSet* products() const { return m_products; }
    data::DataSet* queue() const { return m_queue; }
    ui::DataGrid* productGrid() const { return m_productGrid; }
    ui::DataGrid* queueGrid() const { return m_queueGrid; }
    QTabWidget* tabs() const { return m_tabs; }

    // Template n ("Etiket Şablon - n") over the queue: preview, or a PDF file without a window.
    // A barcode the template prints as EAN but whose check digit is wrong prints as Code 128
    // and is named in a warning first.
    bool previewLabels(int n);
    bool labelsToPdf(int n, const QString& pdfPath);
    // Re-reads the queue after rows were added elsewhere (a document's "Etikete Gönder").
    void reloadQueue();

public slots:
    void bt_sorgulaClick();
    void bt_secili_aktarClick();
    void bt_tum_aktarClick();
    void bt_secili_silClick();
    void bt_tum_silClick();
    void bt_kayit_araClick();
    void bt_tasarlaClick();
    void bt_kopyalaClick();
    void bt_silClick();
    void bt_duzenleClick();
    void bt_inceleClick();
    void bt_excelden_aktarClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Writes a pending grid edit, commits the queue's transaction and re-reads the queue.
    void commitQueue();
    void warnBadCheckDigits(int n);
    // The product on the list's current row; NULL after `emptyMessage` when there is none.
    QVariant selectedProduct(const QString& emptyMessage);
    void productCard(master::CardMode mode, const QVariant& id);
    void addToQueue(const QList<int>& ids);

    QTabWidget* m_tabs;
    tools::ProductFilter* m_filter;
    data::DataSet *m_products, *m_queue;
    ui::DataGrid *m_productGrid, *m_queueGrid;
};
