/*
 * Sends the open sale to the report data module as a preview, a print, the designer or a PDF. Each
 * public call fixes the output and whether the account balance goes along, and only print() leaves
 * it out. run() then brings the sale's tables up to date and binds them with the company source
 * under R1 to R4, and R5 when asked. It passes the payment variables and calls the module with the
 * template's file name.
 */
#include "salereport.h"

#include "data/dataset.h"
#include "pos/quicksale.h"
#include "reports/datamodul_rapor.h"
#include "store/datamodule.h"
#include "ui/messageservice.h"

namespace pos {

QString SaleReport::templateName(Template t)
{
    return t == Template::Receipt ? QStringLiteral("Satis_Fisi.fr3") : QStringLiteral("RpF3.fr3");
}

bool SaleReport::preview(Template t, QWidget* parent) { return run(Output::Preview, t, true, {}, parent); }

// A receipt printed on completion leaves the balance out, as it always has.
bool SaleReport::print(Template t, QWidget* parent) { return run(Output::Print, t, false, {}, parent); }

bool SaleReport::design(Template t, QWidget* parent) { return run(Output::Design, t, true, {}, parent); }

bool SaleReport::exportPdf(Template t, const QString& path, QWidget* parent) { return run(Output::Pdf, t, true, path, parent); }

bool SaleReport::run(Output output, Template t, bool withBalance, const QString& path, QWidget* parent)
{
    // Without the report module nothing can be bound, so the user is warned and the call answers
    // false before the sale is touched.
    TFrm_DataModule_Rapor* rp = TFrm_DataModule_Rapor::instance();
    if (!rp) {
        ui::MessageService::warning(QStringLiteral("Rapor modülü açık değil."), parent);
        return false;
    }
    TFrm_DataModule* dm = m_sale->dataModule();
    // Printouts see the figures the database holds now.
    m_sale->postPending();
    m_sale->refreshHeader();
    dm->Tbl_Fatura_Satir->refresh();
    m_sale->refreshVatSummary();
    // Opened only when it is not already open; the other tables are refreshed instead.
    if (!dm->Tbl_Bagli_Irsaliyeler->isOpen())
        dm->Tbl_Bagli_Irsaliyeler->open();
    TFrm_DataModule_Rapor::Bindings sources{rp->company(),
                                            {QStringLiteral("R1"), dm->Tbl_Fatura},
                                            {QStringLiteral("R2"), dm->Tbl_Fatura_Satir},
                                            {QStringLiteral("R3"), dm->Tbl_Kdv_Toplam},
                                            {QStringLiteral("R4"), dm->Tbl_Bagli_Irsaliyeler}};
    if (withBalance) {
        // R5 is one row holding bakiye, the sum of debit minus credit over every movement of the
        // sale header's CARI_ID.
        data::DataSet* b = dm->Tbl_RBakiye;
        b->setSelectSql(QStringLiteral("select sum(borc-alacak)as bakiye from CARI_HAREKET where CARI_ID=:p1 "));
        b->setParam(QStringLiteral("P1"), dm->Tbl_Fatura->value(QStringLiteral("CARI_ID")));
        b->open();
        sources.append({QStringLiteral("R5"), b});
    }
    // The variables from setVariables go along on every output; when none were set, an empty map
    // is passed.
    rp->setOutputVariables(m_variables);
    const QString name = templateName(t);
    switch (output) {
    case Output::Preview:
        return rp->preview(name, sources, parent);
    case Output::Print:
        return rp->print(name, sources, {}, parent);
    case Output::Design:
        return rp->design(name, sources, parent);
    case Output::Pdf:
        return rp->exportPdf(name, sources, path, parent);
    }
    return false;
}

} // namespace pos
