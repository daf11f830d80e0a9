#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace engine {
class SettingsStore;
}

namespace listbarcoding {

// The nine column roles, in the order in which duplicate picks are cleared.
enum class Role { Zip, Zip5, Zip4, Dp, Address, Serialread, Oel, Barcode, Tracking };
constexpr int roleCount = 9;
constexpr std::array<Role, roleCount> allRoles = {Role::Zip, Role::Zip5,    Role::Zip4,
                                                  Role::Dp,  Role::Address, Role::Serialread,
                                                  Role::Oel, Role::Barcode, Role::Tracking};

int roleTag(Role role); // 1, 2, 3, 8, 9, 10, 14, 15, 16
bool roleFromTag(int tag, Role *role);
int rememberedLine(Role role); // settings line 31-39 that keeps the role's last column name
inline int memoLine(Role role)
{
    return roleTag(role) + 4;
}
bool isInputRole(Role role); // all but barcode and tracking

// Proposes a column for every role: first by the list's column names and the names remembered from the
// last accepted choice, then by the contents of three sample records.
class ColumnMatcher
{
public:
    static constexpr int sampleColumns = 201; // columns 0-200 are sampled
    using Sample = QStringList;

    ColumnMatcher();

    int column(Role role) const { return m_columns[size_t(role)]; }
    void setColumn(Role role, int column) { m_columns[size_t(role)] = column; }
    bool isActive(Role role) const { return m_active[size_t(role)]; }
    // An inactive role keeps no column.
    void setActive(Role role, bool active);
    // Serial mode: the tracking role receives serial numbers (settings line 14 "f").
    void setSerialMode(bool serialMode) { m_serialMode = serialMode; }
    bool serialMode() const { return m_serialMode; }

    // Upper-cased (ASCII letters), without leading and trailing blanks and control characters.
    static QString normalizedName(const QString &name);
    const QStringList &columnNames() const { return m_columnNames; }

    // Resets the nine columns to -1, takes the list's column names and applies the name rules.
    void nameMatches(const QStringList &rawColumnNames, const engine::SettingsStore &prefs);
    // Takes the three sample records (trailing blanks trimmed down to one character), then empties the
    // columns that name matching proposed.
    void fillTryRows(const std::array<Sample, 3> &records);
    // The content rules in their order and under their conditions.
    void guessFromContents();

    void zipGuess();
    void dpGuess();
    void addressGuess();
    void oelGuess();
    void barcodeGuess();
    void trackingGuess();

    const std::array<Sample, 3> &tryRows() const { return m_tryRows; }

private:
    int findName(const QString &name) const;
    int lookup(std::initializer_list<const char *> names) const;
    int dropIfRemembered(int column, Role own, const engine::SettingsStore &prefs) const;
    int remembered(int column, Role own, const engine::SettingsStore &prefs) const;
    void matchRole(Role role, std::initializer_list<const char *> names, const engine::SettingsStore &prefs);
    // The name rules of nameMatches, one role or role group each.
    void zipNameMatch(const engine::SettingsStore &prefs);
    void deliveryPointNameMatch(const engine::SettingsStore &prefs);
    void addressNameMatch(const engine::SettingsStore &prefs);
    void serialreadMatch(const engine::SettingsStore &prefs);
    void oelNameMatch(const engine::SettingsStore &prefs);
    void barcodeMatch(const engine::SettingsStore &prefs);
    void trackingMatch(const engine::SettingsStore &prefs);
    void emptyColumn(int column);

    std::array<int, roleCount> m_columns;
    std::array<bool, roleCount> m_active;
    bool m_serialMode = false;
    QStringList m_columnNames;
    std::array<Sample, 3> m_tryRows;
};

} // namespace listbarcoding
