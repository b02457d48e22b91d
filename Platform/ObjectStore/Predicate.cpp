/*
 * Turns a predicate's text into a tree of nodes and pairs it with the arguments for its
 * placeholders. The Tokenizer cuts the text into tokens on demand, and the Parser, a recursive
 * descent with one token of lookahead, builds the tree from them. Errors travel as a ParseError
 * exception as far as parsedTree(), which turns them into a Failure and caches the trees that
 * parse. Since a cached tree is shared by every predicate of the same format, the arguments are
 * kept in the Predicate and never in the tree.
 */
#include "ObjectStore/Predicate.h"

#include "Foundation/FatalError.h"
#include "ObjectStore/Internal/PredicateTree.h"
#include "ObjectStore/ManagedObject.h"

#include <QHash>

using ObjectStoreInternal::ComparisonOperator;
using ObjectStoreInternal::PredicateNode;
using ObjectStoreInternal::PredicateOperand;

// A null object becomes an invalid QVariant, the same value that the parser gives to nil. The cast
// drops const because the variant holds a plain ManagedObject pointer.
QVariant PredicateArgument::objectValue(const ManagedObject *object)
{
    return object ? QVariant::fromValue(const_cast<ManagedObject *>(object)) : QVariant();
}

namespace {

struct Token
{
    enum class Kind { End, Identifier, Placeholder, Number, String, Operator, LeftParenthesis, RightParenthesis };
    Kind kind = Kind::End;
    QString text;
    QVariant value;
    qsizetype position = 0;
};

// Thrown by Tokenizer::fail() for the tokenizer's and the parser's errors alike, and caught in
// parsedTree().
class ParseError
{
public:
    QString message;
};

// Keeps a reference to the text, which must therefore outlive the tokenizer. Each call of next()
// starts where the last token ended.
class Tokenizer
{
public:
    explicit Tokenizer(const QString &text)
        : m_text(text)
    {
    }

    Token next()
    {
        while (m_position < m_text.size() && m_text[m_position].isSpace())
            ++m_position;
        Token token;
        token.position = m_position;
        // At the end of the text the token keeps its default kind, End, however often next() is
        // called.
        if (m_position >= m_text.size())
            return token;
        const QChar c = m_text[m_position];
        if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            ++m_position;
            token.kind = c == QLatin1Char('(') ? Token::Kind::LeftParenthesis : Token::Kind::RightParenthesis;
            return token;
        }
        if (c == QLatin1Char('%')) {
            if (m_position + 1 < m_text.size() && m_text[m_position + 1] == QLatin1Char('@')) {
                m_position += 2;
                token.kind = Token::Kind::Placeholder;
                return token;
            }
            fail(QStringLiteral("only %@ placeholders are understood"));
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\''))
            return quoted(token, c);
        // A sign belongs to a number only when a digit follows at once, so "a<-1" gives "a", "<"
        // and -1.
        if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('+')) && m_position + 1 < m_text.size()
                            && m_text[m_position + 1].isDigit()))
            return number(token);
        if (c.isLetter() || c == QLatin1Char('_')) {
            // Dots are taken into the identifier, so a path such as "scene.number" is one token;
            // parseOperand() splits it. Keywords come out as identifiers too.
            qsizetype end = m_position;
            while (end < m_text.size()
                   && (m_text[end].isLetterOrNumber() || m_text[end] == QLatin1Char('_') || m_text[end] == QLatin1Char('.')))
                ++end;
            token.kind = Token::Kind::Identifier;
            token.text = m_text.mid(m_position, end - m_position);
            m_position = end;
            return token;
        }
        // The first match wins, so the two-character operators must come before the single ones:
        // with "<" ahead of "<=", the text "<=" would be read as "<" and then "=".
        static const char *const operators[] = {"==", "!=", "<>", "<=", ">=", "=<", "=>", "&&", "||", "=", "<", ">", "!"};
        for (const char *op : operators) {
            const QLatin1String candidate(op);
            if (QStringView(m_text).mid(m_position).startsWith(candidate)) {
                m_position += candidate.size();
                token.kind = Token::Kind::Operator;
                token.text = candidate;
                return token;
            }
        }
        fail(QStringLiteral("unexpected \"%1\"").arg(c));
    }

    [[noreturn]] void fail(const QString &what) const
    {
        // The position is where the tokenizer stands. As it has already read the parser's current
        // token, an error raised by the parser points just past that token.
        throw ParseError{QStringLiteral("%1 at position %2").arg(what).arg(m_position)};
    }

private:
    Token quoted(Token &token, QChar quote)
    {
        QString value;
        ++m_position;
        // An escaped character is consumed inside the loop body, so an escaped quote never reaches
        // this test and does not end the string. The other kind of quote needs no escape.
        while (m_position < m_text.size() && m_text[m_position] != quote) {
            QChar c = m_text[m_position++];
            if (c == QLatin1Char('\\')) {
                if (m_position >= m_text.size())
                    break;
                c = m_text[m_position++];
                if (c == QLatin1Char('n'))
                    c = QLatin1Char('\n');
                else if (c == QLatin1Char('t'))
                    c = QLatin1Char('\t');
            }
            value += c;
        }
        if (m_position >= m_text.size())
            fail(QStringLiteral("unterminated string"));
        ++m_position;
        token.kind = Token::Kind::String;
        token.value = value;
        return token;
    }

    // Finds the extent of the number first and leaves the exact check to Qt's conversion. "12"
    // becomes a qint64 and "1.5e-3" a double; "1e" is scanned as a number but fails to convert, as
    // does an integer beyond 64 bits.
    Token number(Token &token)
    {
        // next() has already checked the first character, a digit or a sign.
        qsizetype end = m_position + 1;
        bool real = false;
        while (end < m_text.size()) {
            const QChar c = m_text[end];
            if (c.isDigit()) {
                ++end;
            } else if ((c == QLatin1Char('.') || c == QLatin1Char('e') || c == QLatin1Char('E')) && !real) {
                // A point or an exponent makes the number real. A second point ends it, so "1.2.3"
                // stops after "1.2" and the rest fails in the next call of next().
                real = true;
                ++end;
                if (c != QLatin1Char('.') && end < m_text.size()
                    && (m_text[end] == QLatin1Char('-') || m_text[end] == QLatin1Char('+')))
                    ++end;
            } else if (real && (c == QLatin1Char('e') || c == QLatin1Char('E'))) {
                // An exponent after a point, as in "1.5e-3", where the sign belongs to the
                // exponent.
                ++end;
                if (end < m_text.size() && (m_text[end] == QLatin1Char('-') || m_text[end] == QLatin1Char('+')))
                    ++end;
            } else {
                break;
            }
        }
        const QString text = m_text.mid(m_position, end - m_position);
        bool ok = false;
        if (real) {
            token.value = text.toDouble(&ok);
        } else {
            token.value = qint64(text.toLongLong(&ok));
        }
        if (!ok)
            fail(QStringLiteral("\"%1\" is not a number").arg(text));
        // Moved on only after the conversion, so that the error above reports where the number
        // starts.
        m_position = end;
        token.kind = Token::Kind::Number;
        return token;
    }

    const QString &m_text;
    qsizetype m_position = 0;
};

// m_token is the one token of lookahead. Each parse method expects it to be the first token of its
// own part and leaves it on the first token after that part. Precedence follows from the nesting
// of the calls: OR is loosest, then AND, then NOT, then a comparison.
class Parser
{
public:
    explicit Parser(const QString &text)
        : m_tokens(text)
    {
        advance();
    }

    std::shared_ptr<PredicateNode> parse()
    {
        auto root = parseOr();
        // Without this check "a == 1 b" would pass as "a == 1" and the rest would be dropped.
        if (m_token.kind != Token::Kind::End)
            m_tokens.fail(QStringLiteral("unexpected text after the end of the predicate"));
        // Set on the root alone, once the whole text has been read; Predicate::parse() compares it
        // with the number of arguments.
        root->placeholderCount = m_placeholders;
        return root;
    }

private:
    void advance() { m_token = m_tokens.next(); }

    bool isKeyword(const char *keyword) const
    {
        return m_token.kind == Token::Kind::Identifier && m_token.text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    }
    bool isOperator(const char *op) const { return m_token.kind == Token::Kind::Operator && m_token.text == QLatin1String(op); }

    // "a == 1 OR b == 2 AND c == 3" gives an Or of the first comparison and an And of the other
    // two. A chain of ORs becomes one node with a child for each term, and a single term is
    // returned as it is, without an Or around it.
    std::shared_ptr<PredicateNode> parseOr()
    {
        auto first = parseAnd();
        if (!(isKeyword("OR") || isOperator("||")))
            return first;
        auto node = std::make_shared<PredicateNode>();
        node->kind = PredicateNode::Kind::Or;
        node->children.push_back(first);
        while (isKeyword("OR") || isOperator("||")) {
            advance();
            node->children.push_back(parseAnd());
        }
        return node;
    }

    std::shared_ptr<PredicateNode> parseAnd()
    {
        auto first = parseNot();
        if (!(isKeyword("AND") || isOperator("&&")))
            return first;
        auto node = std::make_shared<PredicateNode>();
        node->kind = PredicateNode::Kind::And;
        node->children.push_back(first);
        while (isKeyword("AND") || isOperator("&&")) {
            advance();
            node->children.push_back(parseNot());
        }
        return node;
    }

    std::shared_ptr<PredicateNode> parseNot()
    {
        if (isKeyword("NOT") || isOperator("!")) {
            advance();
            auto node = std::make_shared<PredicateNode>();
            node->kind = PredicateNode::Kind::Not;
            // The operand is another parseNot() and not a parseOr(), so "NOT a == 1 AND b == 2"
            // negates only the first comparison. It also lets NOT be repeated.
            node->children.push_back(parseNot());
            return node;
        }
        // Parentheses group predicates, not values: "(a) == 1" fails because a whole comparison is
        // expected inside. They leave no node of their own; the nesting of the tree carries the
        // grouping.
        if (m_token.kind == Token::Kind::LeftParenthesis) {
            advance();
            auto inner = parseOr();
            if (m_token.kind != Token::Kind::RightParenthesis)
                m_tokens.fail(QStringLiteral("missing \")\""));
            advance();
            return inner;
        }
        if (isKeyword("TRUEPREDICATE") || isKeyword("FALSEPREDICATE")) {
            auto node = std::make_shared<PredicateNode>();
            // The kind has to be chosen before advance() replaces the token that isKeyword() looks
            // at.
            node->kind = isKeyword("TRUEPREDICATE") ? PredicateNode::Kind::True : PredicateNode::Kind::False;
            advance();
            return node;
        }
        return parseComparison();
    }

    // Either side may be a constant, a placeholder or a key path. The operators "&&", "||" and "!"
    // arrive as the same token kind as the comparisons and are turned away at the end of the
    // chain.
    std::shared_ptr<PredicateNode> parseComparison()
    {
        auto node = std::make_shared<PredicateNode>();
        node->kind = PredicateNode::Kind::Comparison;
        node->left = parseOperand();
        if (m_token.kind != Token::Kind::Operator)
            m_tokens.fail(QStringLiteral("a comparison needs an operator"));
        const QString op = m_token.text;
        if (op == QLatin1String("==") || op == QLatin1String("="))
            node->op = ComparisonOperator::Equal;
        else if (op == QLatin1String("!=") || op == QLatin1String("<>"))
            node->op = ComparisonOperator::NotEqual;
        else if (op == QLatin1String("<"))
            node->op = ComparisonOperator::Less;
        else if (op == QLatin1String("<=") || op == QLatin1String("=<"))
            node->op = ComparisonOperator::LessOrEqual;
        else if (op == QLatin1String(">"))
            node->op = ComparisonOperator::Greater;
        else if (op == QLatin1String(">=") || op == QLatin1String("=>"))
            node->op = ComparisonOperator::GreaterOrEqual;
        else
            m_tokens.fail(QStringLiteral("\"%1\" is not a comparison").arg(op));
        advance();
        node->right = parseOperand();
        return node;
    }

    PredicateOperand parseOperand()
    {
        PredicateOperand operand;
        switch (m_token.kind) {
        case Token::Kind::Placeholder:
            operand.kind = PredicateOperand::Kind::Placeholder;
            // Numbered from 0 in the order of the text, because operands are parsed left to right;
            // the number is the index of the argument in Predicate's list.
            operand.placeholder = m_placeholders++;
            break;
        case Token::Kind::Number:
        case Token::Kind::String:
            operand.constant = m_token.value;
            break;
        case Token::Kind::Identifier:
            // Keywords are tested before key paths and without regard to case, so a property
            // called "no" cannot be named on its own. In "scene.no" the whole token is compared,
            // which makes it a key path.
            if (isKeyword("nil") || isKeyword("NULL")) {
                operand.constant = QVariant();
            } else if (isKeyword("TRUE") || isKeyword("YES")) {
                operand.constant = true;
            } else if (isKeyword("FALSE") || isKeyword("NO")) {
                operand.constant = false;
            } else if (isKeyword("AND") || isKeyword("OR") || isKeyword("NOT")) {
                m_tokens.fail(QStringLiteral("\"%1\" where a value belongs").arg(m_token.text));
            } else {
                operand.kind = PredicateOperand::Kind::KeyPath;
                // Splitting "a..b" or "a." yields an empty component, and "a.1b" one that starts
                // with a digit; the loop rejects both.
                operand.keyPath = m_token.text.split(QLatin1Char('.'));
                for (const QString &component : operand.keyPath)
                    if (component.isEmpty() || component[0].isDigit())
                        m_tokens.fail(QStringLiteral("\"%1\" is not a key path").arg(m_token.text));
            }
            break;
        default:
            m_tokens.fail(QStringLiteral("a value or key path is missing"));
        }
        advance();
        return operand;
    }

    Tokenizer m_tokens;
    Token m_token;
    int m_placeholders = 0;
};

// Formats come from a small fixed set in our code; parse each once. (Bounded, in case some caller
// builds formats at run time.)
Result<std::shared_ptr<const PredicateNode>, Failure> parsedTree(const QString &format)
{
    static QHash<QString, std::shared_ptr<const PredicateNode>> cache;
    if (const auto found = cache.constFind(format); found != cache.constEnd())
        return *found;
    std::shared_ptr<const PredicateNode> tree;
    try {
        tree = Parser(format).parse();
    } catch (const ParseError &error) {
        // Failures are not cached, so a format that does not parse is parsed again at each use.
        return Failure(QStringLiteral("The predicate \"%1\" does not parse: %2").arg(format, error.message));
    }
    // The 513th different format empties the cache and becomes its only entry. Predicates that
    // hold one of the dropped trees keep it alive through their shared pointer.
    if (cache.size() >= 512)
        cache.clear();
    cache.insert(format, tree);
    return tree;
}

} // namespace

Predicate::Predicate(const QString &format, std::initializer_list<PredicateArgument> arguments)
    : Predicate(format, std::vector<PredicateArgument>(arguments))
{
}

// For formats written in the program, where a mistake is a fault of the program: a failure goes to
// fatalError(), whereas parse() hands it back to the caller.
Predicate::Predicate(const QString &format, const std::vector<PredicateArgument> &arguments)
{
    Result<Predicate, Failure> parsed = parse(format, arguments);
    if (!parsed)
        fatalError(parsed.error().message());
    *this = std::move(parsed).value();
}

Result<Predicate, Failure> Predicate::parse(const QString &format, const std::vector<PredicateArgument> &arguments)
{
    auto tree = parsedTree(format);
    if (!tree)
        return tree.error();
    Predicate predicate;
    predicate.m_format = format;
    predicate.m_tree = std::move(tree).value();
    // The counts must be equal, since placeholder n takes argument n: "a == %@ AND b == %@" needs
    // exactly two, and a surplus argument is refused just like a lacking one.
    if (std::size_t(predicate.m_tree->placeholderCount) != arguments.size())
        return Failure(QStringLiteral("The predicate \"%1\" has %2 placeholders but %3 arguments")
                           .arg(format)
                           .arg(predicate.m_tree->placeholderCount)
                           .arg(arguments.size()));
    predicate.m_arguments.reserve(arguments.size());
    for (const PredicateArgument &argument : arguments)
        predicate.m_arguments.push_back(argument.value());
    return predicate;
}
