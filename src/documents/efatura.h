#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>

class QWidget;

namespace documents {

class DocumentEditor;

// e-Fatura / e-Arşiv in the invoice editor and list: the command, the state it shows, and the
// refusal to edit an issued invoice. docs/e-invoice.md.
struct EInvoiceState {
    QString number; // empty: not issued
    QString ettn;
    QString file;
    QDateTime issuedAt;
    bool issued() const { return !number.isEmpty(); }
};
EInvoiceState eInvoiceState(const QVariant& faturaId);
// "e-Fatura: ABC2026000000001 · ETTN ..." or "e-Fatura / e-Arşiv: düzenlenmedi".
QString eInvoiceStateText(const EInvoiceState& s);

// Adds "e-Fatura / e-Arşiv Oluştur" and the state line to every invoice editor.
void registerEInvoiceEditor();
// An issued invoice opens for viewing only, and the editor says why. Returns the mode to open in.
int modeForOpening(const QVariant& faturaId, int requestedMode, QWidget* parent);

} // namespace documents
