#pragma once
#include <QString>
#include <QVariant>
#include <optional>

class TFrm_DataModule;
namespace data {
class DataSet;
}

// Starting a new document or card: the header row is written at once (key from the generator,
// codes, date and time, the proposed number) inside the dataset's transaction and left in edit
// state for the editor, which commits it on "Kaydet" or rolls it back on "İptal". The main
// window's commands, the list windows, the editors' own "new" commands and the counter all start
// documents through here.
namespace store {

enum class DocumentTable { StokFis, CariFis, KasaFis, Irsaliye, Fatura, Siparis };

struct DocumentKind {
    DocumentTable table;
    int tipi;
};

struct NewDocument {
    DocumentTable table = DocumentTable::Fatura;
    int tipi = 0;
    QVariant id;                       // key of the header just written
    data::DataSet* header = nullptr;   // on the new row, in edit state
    data::DataSet* lines = nullptr;    // following the header; null for account and cash receipts
    // The editor's "new numbered document" flag: set it to 1 when this is true. The editor
    // writes the counter back (TFrm_DataModule::writeBackFisNo) when it saves such a document.
    bool numbered = false;
    std::optional<int> evrakNoSayaci; // counter kind behind EVRAK_NO
    QString evrakNo;
    QString fisNo;                     // quick sales only
};

// The header dataset of a document table and its lines dataset (null where there are none).
data::DataSet* headerDataSet(TFrm_DataModule& dm, DocumentTable table);
data::DataSet* linesDataSet(TFrm_DataModule& dm, DocumentTable table);

// A new stock, account or cash receipt, dispatch note, invoice or order: TIPI and its direction
// (GIRIS_CIKIS, or BORC_ALACAK on account receipts; none on transfers), TARIH, SAAT, the settings
// row's DEPO_ID on stock receipts of kinds 1..9, and EVRAK_NO from its counter where the kind
// is numbered.
NewDocument startDocument(TFrm_DataModule& dm, DocumentKind kind);
// The same on datasets of the caller's own (an editor with a transaction of its own); `lines`
// may be null where the table has none.
NewDocument startDocument(TFrm_DataModule& dm, DocumentKind kind, data::DataSet* header, data::DataSet* lines);

enum class QuickSaleStart {
    Menu,  // "Hızlı Satış " / "Hızlı Satış İade": FIS_NO and EVRAK_NO numbered
    Login, // the sale opened after login: FIS_NO only
};
// A new quick sale (kind 80) or quick-sale return (81): origin 2, the settings row's quick-sale
// account, the logged-in user's full name, FIS_NO from the quick-sale counter.
NewDocument startQuickSale(TFrm_DataModule& dm, bool iade, const QString& userFullName, QuickSaleStart from);

enum class CardTable { Stok, Cari };
struct NewCard {
    CardTable table = CardTable::Stok;
    QVariant id;
    data::DataSet* dataSet = nullptr; // Tbl_Stok_Kart or Tbl_Cari_Kart, on the new row
};
// "Ürün Tanımla" / "Hesap Tanımla": an empty row inserted and posted at once.
NewCard startCard(TFrm_DataModule& dm, CardTable table);

} // namespace store
