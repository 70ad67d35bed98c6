#pragma once
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace report {

// One parsed expression of a text object, as written between square brackets.
struct Node {
    enum Kind { Literal, Field, Variable, Builtin, Unary, Binary, Call, Aggregate };
    enum BuiltinId { Page, Pages, Date, Time, Line };
    enum AggregateId { Sum, Count, Avg, Min, Max };

    Kind kind = Literal;
    QVariant value;        // Literal
    QString name;          // field, variable, function or operator
    QString source;        // Field and Aggregate: the data source's name
    std::vector<Node> args;
    int id = -1;           // BuiltinId / AggregateId
    int slot = -1;         // set by the renderer: index of the bound source
    int field = -1;        // set by the renderer: field index in that source

    bool uses(Kind k, int builtinId = -1) const;
};

void forEachNode(Node& node, const std::function<void(Node&)>& fn);

class EvalContext {
public:
    virtual ~EvalContext() = default;
    virtual QVariant field(const Node& node) = 0;
    virtual QVariant variable(const QString& name) = 0;
    virtual QVariant builtin(int id) = 0;
    virtual QVariant aggregate(const Node& node) = 0;
};

// Empty error means success; a failed parse leaves a literal null in *out.
bool parseExpression(const QString& text, Node* out, QString* error = nullptr);
QVariant evaluate(const Node& node, EvalContext& context);
bool isTrue(const QVariant& value);

// Text of an object: literal runs and [expressions]; "[[" writes a literal "[".
struct TextTemplate {
    struct Part {
        QString literal;
        bool isExpression = false;
        Node expression;
    };
    std::vector<Part> parts;
    QString error; // the first expression that did not parse

    static TextTemplate parse(const QString& text);
    bool isPlain() const { return parts.size() <= 1 && (parts.empty() || !parts.front().isExpression); }
    bool uses(Node::Kind k, int builtinId = -1) const;
    void forEach(const std::function<void(Node&)>& fn);
};

} // namespace report
