#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace lirwen {

// The process environment behind an interface, so tests can set "API_BASE_URL" and the like.
class Env {
public:
    virtual ~Env() = default;
    virtual std::optional<QString> value(const QString &name) const = 0;

    bool contains(const QString &name) const { return value(name).has_value(); }
    // Set and non-empty; an empty variable counts as absent almost everywhere it is read.
    std::optional<QString> nonEmptyValue(const QString &name) const;
};

class ProcessEnv final : public Env {
public:
    std::optional<QString> value(const QString &name) const override;
    // The one process environment, for the few places that have no collaborator to ask.
    static const ProcessEnv &shared();
};

// A fixed table of variables, for tests and for tools that must not see the real environment.
class MapEnv final : public Env {
public:
    MapEnv() = default;
    explicit MapEnv(QHash<QString, QString> values)
        : m_values(std::move(values))
    {
    }
    std::optional<QString> value(const QString &name) const override;
    void set(const QString &name, const QString &value) { m_values.insert(name, value); }
    void unset(const QString &name) { m_values.remove(name); }

private:
    QHash<QString, QString> m_values;
};

} // namespace lirwen
