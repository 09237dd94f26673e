#pragma once
// The grid's formula language: numbers, + - * / and parentheses, cells named by column
// letter and row number ("e13"), "#" for the formula cell's own row or column ("e#", "#1"),
// ranges with ":" and the functions sum, min, max, average, count, abs and round.
//
// An empty cell has no value. Arithmetic treats a missing operand as 0 as long as the other
// side has a value; a result that depends only on empty cells is empty, and a division by zero
// is empty too, so a total over no data shows an empty cell rather than "inf" or "nan".

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace grid {

class FormulaError : public std::runtime_error {
public:
    explicit FormulaError(const QString& m) : std::runtime_error(m.toStdString()), message_(m) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

struct FormulaNode;

// Limits no report's formula comes near; a formula beyond them is refused when parsed.
constexpr int kFormulaMaxLength = 1000; // characters
constexpr int kFormulaMaxDepth = 64;    // levels of nested parentheses, signs and calls
constexpr int kFormulaMaxRow = 100000000;

class Formula {
public:
    // Parses the text; throws FormulaError when it is not a formula.
    static Formula parse(const QString& text);

    // Reads a cell (row, column, both from 1); nullopt for an empty cell.
    using CellReader = std::function<std::optional<double>(int row, int col)>;
    // Evaluates for the cell at (ownRow, ownCol) of a grid of maxRow rows and maxCol columns
    // (ranges are read inside it); nullopt for an empty result.
    std::optional<double> evaluate(int ownRow, int ownCol, int maxRow, int maxCol, const CellReader& read) const;

    const QString& text() const { return text_; }

private:
    QString text_;
    std::shared_ptr<const FormulaNode> root_;
};

// Column number of a letter name: a = 1, z = 26, aa = 27. 0 when not letters.
int columnNumber(const QString& letters);
QString columnLetters(int column);

} // namespace grid
