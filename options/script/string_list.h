// TStringList for scripts: a list of strings with Add, Insert, Delete, IndexOf, Sort, Clear,
// Count, the default Strings[i], Text, CommaText, Names[i], Values[name], LoadFromFile and
// SaveToFile, with the reference compiler's rules (case-insensitive search and order, lines
// ended by a line feed).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "options/script/value.h"

namespace tv::script {

class StringList : public Object {
public:
    std::string className() const override { return "TStringList"; }
    std::optional<Value> property(std::string_view name) const override;
    bool setProperty(std::string_view name, const Value& value) override;
    std::optional<Value> call(std::string_view name, std::span<const Value> args) override;
    std::optional<Value> indexed(std::string_view name, const Value& index) const override;
    bool setIndexed(std::string_view name, const Value& index, const Value& value) override;

private:
    size_t at(const Value& index) const;
    int indexOf(const std::string& text) const;
    int indexOfName(const std::string& name) const;
    std::string text() const;
    void setText(const std::string& text);
    std::string commaText() const;
    void setCommaText(const std::string& text);
    std::vector<std::string> items_;
};

// TStringList.Create.
std::shared_ptr<Object> createStringList();

} // namespace tv::script
