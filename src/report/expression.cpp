/*
 * Turns the bracketed expressions of report texts into trees and evaluates them. Lexer cuts the
 * text into names, numbers, quoted strings and operators. Parser descends from OR through AND,
 * NOT, comparison, addition and multiplication down to unary minus and primaries, building Node
 * trees and stopping at the first fault. evaluate walks a tree, asking the EvalContext for fields,
 * variables, built-ins and aggregates and handling operators and functions itself. TextTemplate
 * splits a text into literal parts and parsed [expression] parts for that evaluation.
 */
#include "report/expression.h"

#include "report/format.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <cmath>

namespace report {

namespace {

// Error tokens carry the offending text in text; number is filled only for Number tokens.
struct Token {
    enum Type { End, Ident, Number, String, Op, Error };
    Type type = End;
    QString text;
    double number = 0;
};

class Lexer {
public:
    explicit Lexer(const QString& s) : s_(s) {}

    Token next()
    {
        while (i_ < s_.size() && s_.at(i_).isSpace())
            ++i_;
        Token t;
        if (i_ >= s_.size())
            return t;
        const QChar c = s_.at(i_);
        // Names start with a letter or underscore and go on with letters, digits and underscores,
        // so R2 and _x are each one name.
        if (c.isLetter() || c == QLatin1Char('_')) {
            const int start = i_;
            while (i_ < s_.size() && (s_.at(i_).isLetterOrNumber() || s_.at(i_) == QLatin1Char('_')))
                ++i_;
            t.type = Token::Ident;
            t.text = s_.mid(start, i_ - start);
            return t;
        }
        if (c.isDigit()) {
            const int start = i_;
            while (i_ < s_.size() && (s_.at(i_).isDigit() || s_.at(i_) == QLatin1Char('.')))
                ++i_;
            t.type = Token::Number;
            t.text = s_.mid(start, i_ - start);
            bool ok = false;
            t.number = t.text.toDouble(&ok);
            if (!ok)
                t.type = Token::Error;
            return t;
        }
        // Strings may use single or double quotes, and the same quote written twice stands for
        // one, so 'it''s' reads as it's. Text without its closing quote gives an Error token.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            ++i_;
            QString out;
            while (i_ < s_.size()) {
                if (s_.at(i_) == c) {
                    if (i_ + 1 < s_.size() && s_.at(i_ + 1) == c) { // doubled quote
                        out += c;
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    t.type = Token::String;
                    t.text = out;
                    return t;
                }
                out += s_.at(i_++);
            }
            t.type = Token::Error;
            t.text = QStringLiteral("kapanmamış metin");
            return t;
        }
        static const QString twoChar[] = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                          QStringLiteral("!=")};
        // Two-character operators are tried before single ones so <= is not read as < then =; !=
        // is handed on as <> so the parser and evaluate only know one spelling.
        for (const QString& op : twoChar)
            if (QStringView(s_).mid(i_, 2) == op) {
                i_ += 2;
                t.type = Token::Op;
                t.text = op == QLatin1String("!=") ? QStringLiteral("<>") : op;
                return t;
            }
        // The point is an operator so the parser can join source.field.
        if (QStringLiteral("+-*/(),=<>.").contains(c)) {
            ++i_;
            t.type = Token::Op;
            t.text = c;
            return t;
        }
        t.type = Token::Error;
        t.text = c;
        ++i_;
        return t;
    }

private:
    // Holds a reference, so the text must outlive the Lexer; parseExpression keeps its argument
    // alive for the whole parse.
    const QString& s_;
    int i_ = 0;
};

class Parser {
public:
    // Reads the first token at once, so every parse function starts with tok_ holding its first
    // token.
    explicit Parser(const QString& text) : lexer_(text) { advance(); }

    bool parse(Node* out, QString* error)
    {
        *out = parseOr();
        // Tokens left after a complete expression, as in 1 2, are a fault.
        if (error_.isEmpty() && tok_.type != Token::End)
            fail(QStringLiteral("beklenmeyen '%1'").arg(tok_.text));
        // On any fault the output is reset to an empty Node rather than a partial tree.
        if (!error_.isEmpty()) {
            *out = Node{};
            if (error)
                *error = error_;
            return false;
        }
        return true;
    }

private:
    void advance() { tok_ = lexer_.next(); }
    bool isOp(const char* op) const { return tok_.type == Token::Op && tok_.text == QLatin1String(op); }
    bool isWord(const char* w) const
    {
        return tok_.type == Token::Ident && tok_.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    // Keeps only the first message; turning the current token into End makes every loop stop, and
    // later fail calls change nothing.
    void fail(const QString& message)
    {
        if (error_.isEmpty())
            error_ = message;
        tok_.type = Token::End; // stop everything after the first fault
    }
    void expect(const char* op)
    {
        if (!isOp(op))
            fail(QStringLiteral("'%1' bekleniyor").arg(QLatin1String(op)));
        else
            advance();
    }

    static Node binary(const QString& op, Node a, Node b)
    {
        Node n;
        n.kind = Node::Binary;
        n.name = op;
        n.args.push_back(std::move(a));
        n.args.push_back(std::move(b));
        return n;
    }

    // Each level loops, so operators of one level group from the left: a OR b OR c becomes (a OR
    // b) OR c. Keywords match in any letter case.
    Node parseOr()
    {
        Node left = parseAnd();
        while (isWord("OR")) {
            advance();
            left = binary(QStringLiteral("OR"), std::move(left), parseAnd());
        }
        return left;
    }
    Node parseAnd()
    {
        Node left = parseNot();
        while (isWord("AND")) {
            advance();
            left = binary(QStringLiteral("AND"), std::move(left), parseNot());
        }
        return left;
    }
    Node parseNot()
    {
        if (isWord("NOT")) {
            advance();
            Node n;
            n.kind = Node::Unary;
            n.name = QStringLiteral("NOT");
            // NOT binds looser than comparisons, so NOT a = b negates the comparison; NOT NOT x
            // nests.
            n.args.push_back(parseNot());
            return n;
        }
        return parseCompare();
    }
    Node parseCompare()
    {
        Node left = parseAdd();
        // Comparisons chain from the left too, so a = b = c compares the result of a = b with c.
        while (tok_.type == Token::Op
               && (isOp("=") || isOp("<>") || isOp("<") || isOp(">") || isOp("<=") || isOp(">="))) {
            const QString op = tok_.text;
            advance();
            left = binary(op, std::move(left), parseAdd());
        }
        return left;
    }
    Node parseAdd()
    {
        Node left = parseMul();
        while (isOp("+") || isOp("-")) {
            const QString op = tok_.text;
            advance();
            left = binary(op, std::move(left), parseMul());
        }
        return left;
    }
    Node parseMul()
    {
        Node left = parseUnary();
        while (isOp("*") || isOp("/")) {
            const QString op = tok_.text;
            advance();
            left = binary(op, std::move(left), parseUnary());
        }
        return left;
    }
    Node parseUnary()
    {
        // Unary minus recurses so --3 is -(-3); a leading plus is dropped.
        if (isOp("-")) {
            advance();
            Node n;
            n.kind = Node::Unary;
            n.name = QStringLiteral("-");
            n.args.push_back(parseUnary());
            return n;
        }
        if (isOp("+")) {
            advance();
            return parseUnary();
        }
        return parsePrimary();
    }

    Node parsePrimary()
    {
        Node n;
        switch (tok_.type) {
        case Token::Number:
            n.value = tok_.number;
            advance();
            return n;
        case Token::String:
            n.value = tok_.text;
            advance();
            return n;
        // Among operators only an opening parenthesis starts a primary; its group is a full
        // expression and must end with ).
        case Token::Op:
            if (isOp("(")) {
                advance();
                n = parseOr();
                expect(")");
                return n;
            }
            fail(QStringLiteral("beklenmeyen '%1'").arg(tok_.text));
            return n;
        case Token::Ident:
            break;
        case Token::End:
            fail(QStringLiteral("ifade eksik"));
            return n;
        case Token::Error:
            fail(QStringLiteral("geçersiz karakter '%1'").arg(tok_.text));
            return n;
        }

        const QString name = tok_.text;
        advance();
        // A name followed by a point is source.field, as in R1.Name; both parts keep their case.
        if (isOp(".")) {
            advance();
            if (tok_.type != Token::Ident) {
                fail(QStringLiteral("alan adı bekleniyor"));
                return n;
            }
            n.kind = Node::Field;
            n.source = name;
            n.name = tok_.text;
            advance();
            return n;
        }
        if (isOp("("))
            return parseCall(name);

        // Built-in words match without regard to case and are stored upper-case; TRUE and FALSE
        // likewise become boolean literals. Any other name is a variable and keeps its case.
        const QString upper = name.toUpper();
        static const std::pair<const char*, int> builtins[] = {
            {"PAGE", Node::Page}, {"PAGES", Node::Pages}, {"DATE", Node::Date}, {"TIME", Node::Time}, {"LINE", Node::Line}};
        for (const auto& [word, id] : builtins)
            if (upper == QLatin1String(word)) {
                n.kind = Node::Builtin;
                n.id = id;
                n.name = upper;
                return n;
            }
        if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE")) {
            n.value = upper == QLatin1String("TRUE");
            return n;
        }
        n.kind = Node::Variable;
        n.name = name;
        return n;
    }

    Node parseCall(const QString& name)
    {
        advance(); // (
        Node n;
        // Function names are upper-cased so callFunction can compare them exactly.
        n.name = name.toUpper();
        static const std::pair<const char*, int> aggregates[] = {
            {"SUM", Node::Sum}, {"COUNT", Node::Count}, {"AVG", Node::Avg}, {"MIN", Node::Min}, {"MAX", Node::Max}};
        for (const auto& [word, id] : aggregates)
            if (n.name == QLatin1String(word)) {
                n.kind = Node::Aggregate;
                n.id = id;
            }
        if (n.kind != Node::Aggregate)
            n.kind = Node::Call;
        // An empty argument list is allowed; arguments are full expressions separated by commas.
        if (!isOp(")")) {
            n.args.push_back(parseOr());
            while (isOp(",")) {
                advance();
                n.args.push_back(parseOr());
            }
        }
        expect(")");
        // For a field expression the source comes from the first field met in a pre-order walk:
        // SUM(R2.Qty * R2.Price) gets R2, and SUM(R1.A + R2.B) gets R1.
        if (n.kind == Node::Aggregate) {
            // Aggregates take exactly one argument, so COUNT() and SUM(a, b) fail.
            if (n.args.size() != 1) {
                fail(QStringLiteral("%1 tek değer alır").arg(n.name));
                return n;
            }
            // COUNT(R2) names a source; otherwise the first field tells which rows to run over.
            if (n.args[0].kind == Node::Variable)
                n.source = n.args[0].name;
            else
                forEachNode(n.args[0], [&n](Node& sub) {
                    if (sub.kind == Node::Field && n.source.isEmpty())
                        n.source = sub.source;
                });
        }
        return n;
    }

    Lexer lexer_;
    Token tok_;
    QString error_;
};

bool numeric(const QVariant& v, double* d)
{
    // Text from a row is compared as text, even when it looks like a number.
    if (v.typeId() == QMetaType::QString)
        return false;
    return toNumber(v, d);
}

QString text(const QVariant& v)
{
    return formatValue(v, {}, {});
}

// Returns -1, 0 or 1. Two non-text numbers compare as numbers; text against a number compares
// numerically only when toNumber accepts the text. Two QDate values that no earlier rule handles
// compare by date, and everything else falls back to QString::compare of the formatted texts,
// which is case-sensitive.
int compare(const QVariant& a, const QVariant& b)
{
    double x = 0, y = 0;
    if (numeric(a, &x) && numeric(b, &y))
        return x < y ? -1 : (x > y ? 1 : 0);
    if (a.typeId() == QMetaType::QString && numeric(b, &y) && toNumber(a, &x))
        return x < y ? -1 : (x > y ? 1 : 0);
    if (b.typeId() == QMetaType::QString && numeric(a, &x) && toNumber(b, &y))
        return x < y ? -1 : (x > y ? 1 : 0);
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : (a.toDate() > b.toDate() ? 1 : 0);
    return QString::compare(text(a), text(b));
}

QVariant callFunction(const Node& node, EvalContext& ctx)
{
    // arg evaluates an argument only when asked and gives an invalid value past the end, so IIF
    // evaluates just the branch it returns.
    const auto arg = [&](size_t i) { return i < node.args.size() ? evaluate(node.args[i], ctx) : QVariant(); };
    const QString& f = node.name;
    // Case changes follow Turkish rules, so i and ı map to İ and I.
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    if (f == QLatin1String("IIF") || f == QLatin1String("IF"))
        return isTrue(arg(0)) ? arg(1) : arg(2);
    if (f == QLatin1String("UPPER"))
        return turkish.toUpper(text(arg(0)));
    if (f == QLatin1String("LOWER"))
        return turkish.toLower(text(arg(0)));
    if (f == QLatin1String("TRIM"))
        return text(arg(0)).trimmed();
    // LEN counts the UTF-16 code units of the formatted text.
    if (f == QLatin1String("LEN"))
        return text(arg(0)).size();
    if (f == QLatin1String("FORMAT"))
        return formatValue(arg(0), DisplayFormat::parse(text(arg(1))), {});
    double d = 0;
    if (f == QLatin1String("ABS"))
        return toNumber(arg(0), &d) ? QVariant(std::fabs(d)) : QVariant();
    if (f == QLatin1String("ROUND")) {
        if (!toNumber(arg(0), &d))
            return {};
        double n = 0;
        toNumber(arg(1), &n);
        // Digits are clamped to 0..9 and stay 0 when the second argument is missing or not a
        // number: ROUND(3.14159, 2) scales by 100, rounds 314.159 to 314 and returns 3.14.
        const double scale = std::pow(10.0, std::clamp(int(n), 0, 9));
        return std::round(d * scale) / scale;
    }
    // Unknown function names give an invalid value.
    return {};
}

} // namespace

bool Node::uses(Kind k, int builtinId) const
{
    // A negative builtinId matches any node of the kind; otherwise the id must match as well.
    // Children are searched depth-first.
    if (kind == k && (builtinId < 0 || id == builtinId))
        return true;
    for (const Node& a : args)
        if (a.uses(k, builtinId))
            return true;
    return false;
}

void forEachNode(Node& node, const std::function<void(Node&)>& fn)
{
    // Visits the node before its children, in argument order.
    fn(node);
    for (Node& a : node.args)
        forEachNode(a, fn);
}

bool parseExpression(const QString& text, Node* out, QString* error)
{
    return Parser(text).parse(out, error);
}

bool isTrue(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        // Trimmed text is false when empty, "0" or False in any case; any other text is true.
        return !s.isEmpty() && s.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0
               && s != QLatin1String("0");
    }
    double d = 0;
    if (toNumber(v, &d))
        return d != 0;
    // Other values that toNumber rejects are true when valid and not null.
    return v.isValid() && !v.isNull();
}

QVariant evaluate(const Node& node, EvalContext& ctx)
{
    switch (node.kind) {
    case Node::Literal:
        return node.value;
    case Node::Field:
        return ctx.field(node);
    case Node::Variable:
        return ctx.variable(node.name);
    case Node::Builtin:
        return ctx.builtin(node.id);
    case Node::Aggregate:
        return ctx.aggregate(node);
    case Node::Call:
        return callFunction(node, ctx);
    case Node::Unary: {
        const QVariant v = evaluate(node.args[0], ctx);
        if (node.name == QLatin1String("NOT"))
            return !isTrue(v);
        // Unary minus on a value toNumber rejects gives an invalid value.
        double d = 0;
        return toNumber(v, &d) ? QVariant(-d) : QVariant();
    }
    case Node::Binary:
        break;
    }

    const QString& op = node.name;
    // AND and OR evaluate the right side only when the left does not already decide the result.
    if (op == QLatin1String("AND"))
        return isTrue(evaluate(node.args[0], ctx)) && isTrue(evaluate(node.args[1], ctx));
    if (op == QLatin1String("OR"))
        return isTrue(evaluate(node.args[0], ctx)) || isTrue(evaluate(node.args[1], ctx));

    const QVariant a = evaluate(node.args[0], ctx);
    const QVariant b = evaluate(node.args[1], ctx);
    if (op == QLatin1String("="))
        return compare(a, b) == 0;
    if (op == QLatin1String("<>"))
        return compare(a, b) != 0;
    if (op == QLatin1String("<"))
        return compare(a, b) < 0;
    if (op == QLatin1String(">"))
        return compare(a, b) > 0;
    if (op == QLatin1String("<="))
        return compare(a, b) <= 0;
    if (op == QLatin1String(">="))
        return compare(a, b) >= 0;

    double x = 0, y = 0;
    if (op == QLatin1String("+")) {
        // A date plus a number moves by whole days, the fraction cut toward zero; two non-text
        // numbers add; anything else, text included, is joined as text.
        if (a.typeId() == QMetaType::QDate && numeric(b, &y))
            return a.toDate().addDays(qint64(y));
        if (numeric(a, &x) && numeric(b, &y))
            return x + y;
        return text(a) + text(b);
    }
    // Arithmetic on missing values gives nothing rather than a made-up zero.
    if (!toNumber(a, &x) || !toNumber(b, &y))
        return {};
    if (op == QLatin1String("-"))
        return x - y;
    if (op == QLatin1String("*"))
        return x * y;
    // Division by zero gives an invalid value instead of infinity.
    if (op == QLatin1String("/"))
        return y == 0 ? QVariant() : QVariant(x / y);
    return {};
}

TextTemplate TextTemplate::parse(const QString& text)
{
    TextTemplate t;
    QString literal;
    int i = 0;
    const auto flush = [&] {
        if (!literal.isEmpty()) {
            Part p;
            p.literal = literal;
            t.parts.push_back(std::move(p));
            literal.clear();
        }
    };
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        // [[ is an escaped bracket and adds a single [ to the literal.
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('[')) {
            literal += c;
            i += 2;
            continue;
        }
        // Find the closing bracket, skipping quoted text and nested brackets.
        int depth = 0;
        int j = i + 1;
        QChar quote;
        // Brackets inside quotes do not count, so [IIF(x, ']', y)] ends at its last bracket;
        // nested [ ] pairs are passed over by depth.
        for (; j < text.size(); ++j) {
            const QChar d = text.at(j);
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
            } else if (d == QLatin1Char('\'') || d == QLatin1Char('"')) {
                quote = d;
            } else if (d == QLatin1Char('[')) {
                ++depth;
            } else if (d == QLatin1Char(']')) {
                if (depth == 0)
                    break;
                --depth;
            }
        }
        if (j >= text.size()) { // no closing bracket: keep it as typed
            literal += text.mid(i);
            break;
        }
        flush();
        Part p;
        p.isExpression = true;
        QString error;
        // A part that fails to parse is still added, with an empty expression; only the first
        // failure is kept in error, prefixed with its bracket text. Total: [SUM(R2.Amount)] EUR
        // gives a literal, an expression and a literal.
        if (!parseExpression(text.mid(i + 1, j - i - 1), &p.expression, &error) && t.error.isEmpty())
            t.error = QStringLiteral("[%1]: %2").arg(text.mid(i + 1, j - i - 1), error);
        t.parts.push_back(std::move(p));
        i = j + 1;
    }
    // Text after the last expression becomes the final literal.
    flush();
    return t;
}

bool TextTemplate::uses(Node::Kind k, int builtinId) const
{
    for (const Part& p : parts)
        if (p.isExpression && p.expression.uses(k, builtinId))
            return true;
    return false;
}

void TextTemplate::forEach(const std::function<void(Node&)>& fn)
{
    for (Part& p : parts)
        if (p.isExpression)
            forEachNode(p.expression, fn);
}

} // namespace report
