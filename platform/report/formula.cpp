/*
 * Turns formula text into a tree and evaluates it for each record. The Lexer cuts the whole text
 * into tokens first, and the Parser builds Formula::Node trees by recursive descent, with bounds
 * on nesting and node count. bind fills in the slots of a private copy of the tree through a
 * FormulaResolver, and Evaluator walks the bound tree against a FormulaContext, with null passing
 * through comparisons, NOT and the logic operators. The calls go parse, then bind, then evaluate;
 * an unbound reference fails only when it is evaluated. numericConditions picks out
 * field-to-number tests that a database reader can apply before evaluation.
 */
#include "platform/report/formula.h"

#include "platform/report/reporterror.h"

#include <functional>

namespace q47::report {

// Which members a node uses depends on its kind: literal for Literal, table, name and slot for
// Field, name and formulaIndex for FormulaRef, op for Compare. Not uses a; If uses a, b and c,
// where c is null when there is no else.
struct Formula::Node {
    enum Kind { Literal, Field, FormulaRef, Compare, And, Or, Not, If };
    Kind kind = Literal;
    // A zero-based character offset into the text; messages show pos + 1.
    int pos = 0;
    Value literal;
    QString table, name;
    // Left at table -1 until bind; evaluating a Field node in that state raises ErrFormulaValue.
    FieldSlot slot;
    int formulaIndex = -1;
    CompareOp op = CompareOp::Equal;
    std::shared_ptr<Node> a, b, c;
};

namespace {

using Node = Formula::Node;
using NodePtr = std::shared_ptr<Node>;

// Throws ErrFormulaSyntax with an excerpt of the text and a one-based position, so pos 4 is shown
// as posición 5.
[[noreturn]] void syntaxError(const QString& text, int pos, const QString& what)
{
    throw ReportError(ErrFormulaSyntax, QStringLiteral("Error en la fórmula \"%1\": %2 (posición %3).")
                                            .arg(formulaExcerpt(text), what)
                                            .arg(pos + 1));
}

// number is set for Number tokens; text holds a literal or a name; table is set for Field; op is
// set for Op.
struct Token {
    enum Kind { End, Number, Text, Field, FormulaRef, Op, LParen, RParen, If, Then, Else, And, Or, Not };
    Kind kind = End;
    int pos = 0;
    double number = 0;
    QString text, table;
    CompareOp op = CompareOp::Equal;
};

// Numbers are written with the digits 0 to 9 only; the digits of other scripts ("٣", "３") are not.
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
// Unlike numbers, names may contain letters and digits of any script.
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Keeps a reference to the text, so the text must outlive the Lexer.
class Lexer {
public:
    explicit Lexer(const QString& text) : s_(text) {}

    // The vector always ends with one End token whose pos is the text length. The Parser's take
    // and peek rely on that last token.
    std::vector<Token> run()
    {
        std::vector<Token> out;
        for (;;) {
            while (i_ < s_.size() && s_[i_].isSpace())
                ++i_;
            Token t;
            t.pos = int(i_);
            if (i_ >= s_.size()) {
                out.push_back(t);
                return out;
            }
            const QChar c = s_[i_];
            // A digit from another script at the start of a token is reported as a badly written
            // number, not as a foreign character.
            if (isAsciiDigit(c))
                number(t);
            else if (c.isDigit())
                badNumber(i_);
            else if (c == u'\'')
                text(t);
            else if (c == u'{')
                reference(t);
            else if (c == u'(' || c == u')') {
                t.kind = c == u'(' ? Token::LParen : Token::RParen;
                ++i_;
            } else if (c == u'=' || c == u'<' || c == u'>')
                comparison(t);
            else if (isNameStart(c))
                word(t);
            else if (c == u'"')
                syntaxError(s_, t.pos, QStringLiteral("los textos se escriben entre comillas simples"));
            else
                syntaxError(s_, t.pos, QStringLiteral("el carácter '%1' no pertenece al lenguaje de fórmulas").arg(c));
            out.push_back(t);
        }
    }

private:
    // Traces: "12.5" gives 12.5; "12." reports a missing decimal part; "12.a", "3x" and "1.2.3"
    // each report the whole run through badNumber.
    void number(Token& t)
    {
        const qsizetype start = i_;
        while (i_ < s_.size() && isAsciiDigit(s_[i_]))
            ++i_;
        if (i_ < s_.size() && s_[i_] == u'.') {
            ++i_;
            if (i_ >= s_.size() || !isAsciiDigit(s_[i_])) {
                if (i_ < s_.size() && isNameChar(s_[i_]))
                    badNumber(start);
                syntaxError(s_, int(i_), QStringLiteral("falta la parte decimal del número"));
            }
            while (i_ < s_.size() && isAsciiDigit(s_[i_]))
                ++i_;
        }
        if (i_ < s_.size() && (isNameChar(s_[i_]) || s_[i_] == u'.'))
            badNumber(start);
        bool ok = false;
        t.kind = Token::Number;
        t.number = s_.mid(start, i_ - start).toDouble(&ok);
        // Covers a digit run whose conversion to double reports failure; the message quotes the
        // number itself.
        if (!ok)
            syntaxError(s_, int(start), QStringLiteral("número fuera de rango: '%1'").arg(formulaExcerpt(s_.mid(start, i_ - start))));
    }

    // A number that goes on with letters, other digits or a second point: the whole of it is named.
    [[noreturn]] void badNumber(qsizetype start)
    {
        qsizetype end = start;
        // The scan runs from the number's start over name characters and points, so the message
        // quotes the whole malformed run.
        while (end < s_.size() && (isNameChar(s_[end]) || s_[end] == u'.'))
            ++end;
        syntaxError(s_, int(start), QStringLiteral("número mal escrito: '%1' (los números se escriben con las cifras 0 a 9)")
                                        .arg(formulaExcerpt(s_.mid(start, end - start))));
    }

    // A doubled quote inside stands for one quote, so 'it''s' gives it's. Reaching the end of the
    // text reports the error at the opening quote.
    void text(Token& t)
    {
        ++i_;
        QString value;
        for (;;) {
            if (i_ >= s_.size())
                syntaxError(s_, t.pos, QStringLiteral("texto sin cerrar: falta la comilla final"));
            if (s_[i_] == u'\'') {
                if (i_ + 1 < s_.size() && s_[i_ + 1] == u'\'') {
                    value += u'\'';
                    i_ += 2;
                    continue;
                }
                ++i_;
                break;
            }
            value += s_[i_++];
        }
        t.kind = Token::Text;
        t.text = value;
    }

    QString name(const Token& t)
    {
        const qsizetype start = i_;
        if (i_ >= s_.size() || !isNameStart(s_[i_]))
            syntaxError(s_, t.pos, QStringLiteral("referencia mal escrita: se espera {TABLA.CAMPO} o {@FORMULA}"));
        while (i_ < s_.size() && isNameChar(s_[i_]))
            ++i_;
        // Names are upper-cased, so {t.f} and {T.F} are the same reference.
        return s_.mid(start, i_ - start).toUpper();
    }

    // After '{', an '@' marks a formula reference; otherwise TABLE.FIELD is expected. A name stops
    // at the first non-name character, so spaces inside the braces are refused.
    void reference(Token& t)
    {
        ++i_;
        if (i_ < s_.size() && s_[i_] == u'@') {
            ++i_;
            t.kind = Token::FormulaRef;
            t.text = name(t);
        } else {
            t.kind = Token::Field;
            t.table = name(t);
            if (i_ >= s_.size() || s_[i_] != u'.')
                syntaxError(s_, t.pos, QStringLiteral("referencia mal escrita: se espera {TABLA.CAMPO} o {@FORMULA}"));
            ++i_;
            t.text = name(t);
        }
        if (i_ >= s_.size() || s_[i_] != u'}')
            syntaxError(s_, t.pos, QStringLiteral("referencia sin cerrar: falta '}'"));
        ++i_;
    }

    // The two-character forms <>, <= and >= are tried before a lone < or >. '=' is always a single
    // character.
    void comparison(Token& t)
    {
        t.kind = Token::Op;
        const QChar c = s_[i_++];
        const QChar n = i_ < s_.size() ? s_[i_] : QChar();
        if (c == u'=') {
            t.op = CompareOp::Equal;
        } else if (c == u'<' && n == u'>') {
            t.op = CompareOp::NotEqual;
            ++i_;
        } else if (c == u'<' && n == u'=') {
            t.op = CompareOp::LessEqual;
            ++i_;
        } else if (c == u'>' && n == u'=') {
            t.op = CompareOp::GreaterEqual;
            ++i_;
        } else {
            t.op = c == u'<' ? CompareOp::Less : CompareOp::Greater;
        }
    }

    // Keywords are matched without regard to case. Any other bare word, such as a field name
    // without braces, is refused.
    void word(Token& t)
    {
        const qsizetype start = i_;
        while (i_ < s_.size() && isNameChar(s_[i_]))
            ++i_;
        const QString w = s_.mid(start, i_ - start);
        const QString u = w.toLower();
        if (u == u"if")
            t.kind = Token::If;
        else if (u == u"then")
            t.kind = Token::Then;
        else if (u == u"else")
            t.kind = Token::Else;
        else if (u == u"and")
            t.kind = Token::And;
        else if (u == u"or")
            t.kind = Token::Or;
        else if (u == u"not")
            t.kind = Token::Not;
        else
            syntaxError(s_, t.pos, QStringLiteral("'%1' no pertenece al lenguaje de fórmulas").arg(w));
    }

    const QString& s_;
    qsizetype i_ = 0;
};

// Grammar, loosest first: expression is an if or an OR chain; OR joins AND terms; AND joins NOT
// terms; NOT applies to a comparison; a comparison is a primary with at most one operator and
// primary.
class Parser {
public:
    Parser(const QString& text, std::vector<Token> tokens) : text_(text), t_(std::move(tokens)) {}

    NodePtr run()
    {
        NodePtr n = expression();
        if (peek().kind != Token::End)
            syntaxError(text_, peek().pos, unexpected());
        return n;
    }

private:
    const Token& peek() const { return t_[i_]; }
    // Never moves past the final End token, so peek stays valid however many times the parser
    // takes at the end.
    const Token& take() { return t_[i_ < t_.size() - 1 ? i_++ : i_]; }

    // Picks a message from the token where parsing stopped. For "a < b < c", the second < gives
    // the chained-comparison message.
    QString unexpected() const
    {
        switch (peek().kind) {
        case Token::End: return QStringLiteral("la fórmula termina antes de tiempo");
        case Token::RParen: return QStringLiteral("')' sin '(' que la abra");
        case Token::Op: return QStringLiteral("comparación fuera de lugar (no se pueden encadenar comparaciones)");
        case Token::Then: return QStringLiteral("'then' sin 'if'");
        case Token::Else: return QStringLiteral("'else' sin 'if'");
        default: return QStringLiteral("falta un operador (AND, OR o una comparación) antes de este punto");
        }
    }

    NodePtr make(Node::Kind k, int pos)
    {
        // Counts the nodes of the whole parse; the 2001st node ends the parse with an error.
        if (++nodes_ > kMaxNodes)
            syntaxError(text_, pos, QStringLiteral("la fórmula es demasiado larga"));
        auto n = std::make_shared<Node>();
        n->kind = k;
        n->pos = pos;
        return n;
    }

    NodePtr expression()
    {
        // Nesting is bounded so that no text can exhaust the stack.
        if (++depth_ > kMaxDepth)
            syntaxError(text_, peek().pos, QStringLiteral("la fórmula anida demasiados paréntesis o condiciones"));
        // An if at the start of an expression takes everything after it, so in "if a then b or c"
        // the then part is "b or c".
        NodePtr n = peek().kind == Token::If ? ifExpression() : orExpression();
        --depth_;
        return n;
    }

    // The else is optional. In "if a then if b then x else y", the inner ifExpression takes the
    // else first, so it belongs to the inner if.
    NodePtr ifExpression()
    {
        const Token& ift = take();
        NodePtr n = make(Node::If, ift.pos);
        n->a = expression();
        if (peek().kind != Token::Then)
            syntaxError(text_, peek().pos, QStringLiteral("se esperaba 'then'"));
        take();
        n->b = expression();
        if (peek().kind == Token::Else) {
            take();
            n->c = expression();
        }
        return n;
    }

    // Left-associative: a OR b OR c becomes (a OR b) OR c. AND terms are parsed inside, so AND
    // binds tighter.
    NodePtr orExpression()
    {
        NodePtr left = andExpression();
        while (peek().kind == Token::Or) {
            NodePtr n = make(Node::Or, take().pos);
            n->a = left;
            n->b = andExpression();
            left = n;
        }
        return left;
    }

    NodePtr andExpression()
    {
        NodePtr left = notExpression();
        while (peek().kind == Token::And) {
            NodePtr n = make(Node::And, take().pos);
            n->a = left;
            n->b = notExpression();
            left = n;
        }
        return left;
    }

    // NOT covers one comparison: NOT a = b means NOT (a = b).
    NodePtr notExpression()
    {
        if (peek().kind == Token::Not) {
            NodePtr n = make(Node::Not, take().pos);
            n->a = expressionAfterNot();
            return n;
        }
        return comparison();
    }

    // A chain such as NOT NOT NOT x recurses without going through expression, so depth is counted
    // here as well.
    NodePtr expressionAfterNot()
    {
        if (++depth_ > kMaxDepth)
            syntaxError(text_, peek().pos, QStringLiteral("la fórmula anida demasiados paréntesis o condiciones"));
        NodePtr n = notExpression();
        --depth_;
        return n;
    }

    NodePtr comparison()
    {
        NodePtr left = primary();
        if (peek().kind == Token::Op) {
            const Token& op = take();
            NodePtr n = make(Node::Compare, op.pos);
            n->op = op.op;
            n->a = left;
            n->b = primary();
            return n;
        }
        return left;
    }

    NodePtr primary()
    {
        // A reference into t_, which stays valid after take because the token vector is never
        // changed during parsing.
        const Token& t = peek();
        switch (t.kind) {
        case Token::Number: {
            NodePtr n = make(Node::Literal, take().pos);
            n->literal = Value(t.number);
            return n;
        }
        case Token::Text: {
            NodePtr n = make(Node::Literal, take().pos);
            n->literal = Value(t.text);
            return n;
        }
        case Token::Field: {
            NodePtr n = make(Node::Field, take().pos);
            n->table = t.table;
            n->name = t.text;
            return n;
        }
        case Token::FormulaRef: {
            NodePtr n = make(Node::FormulaRef, take().pos);
            n->name = t.text;
            return n;
        }
        case Token::LParen: {
            take();
            NodePtr n = expression();
            if (peek().kind != Token::RParen)
                syntaxError(text_, peek().pos, QStringLiteral("falta ')'"));
            take();
            return n;
        }
        case Token::If:
            return ifExpression();
        case Token::End:
            // syntaxError does not return, so this case does not fall through to default.
            syntaxError(text_, t.pos, QStringLiteral("la fórmula termina antes de tiempo: falta un valor"));
        default:
            syntaxError(text_, t.pos, QStringLiteral("se esperaba un valor (campo, número o texto entre comillas simples)"));
        }
    }

    // kMaxDepth bounds recursion through expression and NOT; kMaxNodes bounds the size of the
    // tree.
    static constexpr int kMaxDepth = 200;
    static constexpr int kMaxNodes = 2000;
    const QString& text_;
    std::vector<Token> t_;
    std::size_t i_ = 0;
    int depth_ = 0;
    int nodes_ = 0;
};

// Pre-order: a node, then a, b and c, skipping null children.
void walk(const NodePtr& n, const std::function<void(Node&)>& f)
{
    if (!n)
        return;
    f(*n);
    walk(n->a, f);
    walk(n->b, f);
    walk(n->c, f);
}

// Like syntaxError, but with ErrFormulaValue and the node's own position.
[[noreturn]] void valueError(const QString& text, const Node& n, const QString& what)
{
    throw ReportError(ErrFormulaValue, QStringLiteral("Error en la fórmula \"%1\": %2 (posición %3).")
                                           .arg(formulaExcerpt(text), what)
                                           .arg(n.pos + 1));
}

// Holds references to the text and the context, so it lives only for one evaluate call.
class Evaluator {
public:
    Evaluator(const QString& text, const FormulaContext& c) : text_(text), c_(c) {}

    Value eval(const Node& n) const
    {
        switch (n.kind) {
        case Node::Literal:
            return n.literal;
        case Node::Field:
            // table -1 means bind never gave this reference a slot.
            if (n.slot.table < 0)
                valueError(text_, n, QStringLiteral("el campo {%1.%2} no está enlazado a una tabla").arg(n.table, n.name));
            return c_.field(n.slot);
        case Node::FormulaRef:
            if (n.formulaIndex < 0)
                valueError(text_, n, QStringLiteral("la fórmula {@%1} no está enlazada").arg(n.name));
            return c_.formula(n.formulaIndex);
        case Node::Compare:
            return compare(n);
        case Node::And:
        case Node::Or:
            return logic(n);
        case Node::Not: {
            const Value v = eval(*n.a);
            // A null operand gives null, so NOT of an unknown stays unknown.
            if (v.isNull())
                return v;
            requireBoolean(n, v, QStringLiteral("NOT"));
            return Value::boolean(!v.boolean());
        }
        case Node::If:
            return choose(n);
        }
        return {};
    }

private:
    void requireBoolean(const Node& n, const Value& v, const QString& op) const
    {
        if (!v.isBoolean())
            valueError(text_, n, QStringLiteral("%1 necesita valores verdadero/falso y recibió un %2").arg(op, typeName(v.type())));
    }

    // Null on either side gives null. Two sides of different types, such as a number and a text,
    // raise ErrFormulaValue. Otherwise compareForSort orders them.
    Value compare(const Node& n) const
    {
        const Value a = eval(*n.a);
        const Value b = eval(*n.b);
        if (a.isNull() || b.isNull())
            return {};
        if (a.type() != b.type())
            valueError(text_, n, QStringLiteral("no se puede comparar un %1 con un %2").arg(typeName(a.type()), typeName(b.type())));
        const int c = compareForSort(a, b);
        switch (n.op) {
        case CompareOp::Equal: return Value::boolean(c == 0);
        case CompareOp::NotEqual: return Value::boolean(c != 0);
        case CompareOp::Less: return Value::boolean(c < 0);
        case CompareOp::LessEqual: return Value::boolean(c <= 0);
        case CompareOp::Greater: return Value::boolean(c > 0);
        case CompareOp::GreaterEqual: return Value::boolean(c >= 0);
        }
        return {};
    }

    // Three-valued: a false side decides AND, a true side decides OR; otherwise null wins.
    Value logic(const Node& n) const
    {
        const bool isAnd = n.kind == Node::And;
        const QString op = isAnd ? QStringLiteral("AND") : QStringLiteral("OR");
        const Value a = eval(*n.a);
        if (!a.isNull())
            requireBoolean(n, a, op);
        if (!a.isNull() && a.boolean() != isAnd)
            return a;
        const Value b = eval(*n.b);
        if (!b.isNull())
            requireBoolean(n, b, op);
        if (!b.isNull() && b.boolean() != isAnd)
            return b;
        if (a.isNull() || b.isNull())
            return {};
        return Value::boolean(isAnd);
    }

    // The then part is evaluated only when the condition is true or there is no else.
    Value choose(const Node& n) const
    {
        const Value cond = eval(*n.a);
        if (!cond.isNull())
            requireBoolean(n, cond, QStringLiteral("if"));
        if (cond.boolean())
            return eval(*n.b);
        if (n.c)
            return eval(*n.c);
        // Without else the result is the empty value of the then part's type.
        const Value then = eval(*n.b);
        switch (then.type()) {
        case Value::Type::Number: return Value(0);
        case Value::Type::Text: return Value(QString());
        case Value::Type::Boolean: return Value::boolean(false);
        case Value::Type::Null: return {};
        }
        return {};
    }

    const QString& text_;
    const FormulaContext& c_;
};

} // namespace

Formula Formula::parse(const QString& text)
{
    Formula f;
    f.text_ = text;
    // A blank text keeps root_ null, so the formula has no value; the text is still stored as
    // given.
    if (text.trimmed().isEmpty())
        return f;
    // The whole text is lexed before parsing, so a lexical error anywhere is reported ahead of an
    // earlier grammar error.
    f.root_ = Parser(text, Lexer(text).run()).run();
    return f;
}

// Pre-order, with duplicates kept.
std::vector<std::pair<QString, QString>> Formula::fieldNames() const
{
    std::vector<std::pair<QString, QString>> out;
    walk(root_, [&](Node& n) {
        if (n.kind == Node::Field)
            out.emplace_back(n.table, n.name);
    });
    return out;
}

std::vector<QString> Formula::formulaNames() const
{
    std::vector<QString> out;
    walk(root_, [&](Node& n) {
        if (n.kind == Node::FormulaRef)
            out.push_back(n.name);
    });
    return out;
}

void Formula::bind(const FormulaResolver& resolver)
{
    if (!root_)
        return;
    // Nodes may be shared with copies of this formula: bind a private tree.
    std::function<NodePtr(const NodePtr&)> clone = [&](const NodePtr& n) -> NodePtr {
        if (!n)
            return nullptr;
        auto c = std::make_shared<Node>(*n);
        c->a = clone(n->a);
        c->b = clone(n->b);
        c->c = clone(n->c);
        return c;
    };
    NodePtr root = clone(root_);
    walk(root, [&](Node& n) {
        if (n.kind == Node::Field)
            n.slot = resolver.resolveField(n.table, n.name);
        else if (n.kind == Node::FormulaRef)
            n.formulaIndex = resolver.resolveFormula(n.name);
    });
    // root_ is replaced only after every reference resolves. If the resolver throws, the formula
    // keeps its previous tree.
    root_ = root;
}

Value Formula::evaluate(const FormulaContext& context) const
{
    if (!root_)
        return {};
    return Evaluator(text_, context).eval(*root_);
}

std::optional<std::pair<QString, QString>> Formula::reference() const
{
    if (root_ && root_->kind == Node::Field)
        return std::make_pair(root_->table, root_->name);
    if (root_ && root_->kind == Node::FormulaRef)
        return std::make_pair(QStringLiteral("@"), root_->name);
    return std::nullopt;
}

// Descends only through AND nodes from the root; OR, NOT and If subtrees add nothing. For {T.A} >
// 3 AND ({T.B} = 1 OR x), only A > 3 is returned. Comparisons with texts or between two fields are
// skipped.
std::vector<FieldCondition> Formula::numericConditions() const
{
    std::vector<FieldCondition> out;
    std::function<void(const NodePtr&)> visit = [&](const NodePtr& n) {
        if (!n)
            return;
        if (n->kind == Node::And) {
            visit(n->a);
            visit(n->b);
            return;
        }
        if (n->kind != Node::Compare)
            return;
        const Node* field = n->a.get();
        const Node* lit = n->b.get();
        CompareOp op = n->op;
        // With the literal on the left the sides are swapped and the operator mirrored; = and <>
        // stay as they are.
        if (field->kind == Node::Literal && lit->kind == Node::Field) {
            std::swap(field, lit);
            switch (op) { // mirror the comparison: 5 < x is x > 5
            case CompareOp::Less: op = CompareOp::Greater; break;
            case CompareOp::LessEqual: op = CompareOp::GreaterEqual; break;
            case CompareOp::Greater: op = CompareOp::Less; break;
            case CompareOp::GreaterEqual: op = CompareOp::LessEqual; break;
            default: break;
            }
        }
        if (field->kind == Node::Field && lit->kind == Node::Literal && lit->literal.isNumber())
            out.push_back({field->table, field->name, op, lit->literal.number()});
    };
    visit(root_);
    return out;
}

QString formulaExcerpt(const QString& text)
{
    // Whitespace runs are collapsed. A text longer than 60 characters is cut to 60, trimmed, and
    // followed by an ellipsis.
    constexpr int kShown = 60;
    const QString t = text.simplified();
    return t.size() <= kShown ? t : t.left(kShown).trimmed() + QChar(0x2026);
}

QString formulaLiteral(const QString& text)
{
    QString out = text;
    // "it's" becomes 'it''s', which the Lexer reads back as it's.
    out.replace(u'\'', QStringLiteral("''"));
    return u'\'' + out + u'\'';
}

} // namespace q47::report
