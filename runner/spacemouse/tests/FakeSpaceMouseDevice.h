#pragma once

#include "runner/spacemouse/SpaceMouseDevice.h"

#include <memory>
#include <utility>
#include <vector>

namespace dorvilex::runner::fake {

// What the fake driver and its one device do; tests set the failures and
// move the puck, and read back what the bridge asked for.
struct FakeDriver {
    bool installed = true;
    bool createsNull = false;
    DeviceStatus connectStatus = kDeviceOk;
    bool sensor = true;
    bool keyboard = true;
    DeviceStatus adviseSensorStatus = kDeviceOk;
    DeviceStatus adviseKeyboardStatus = kDeviceOk;
    std::int32_t type = 6;
    std::int32_t keys = 2;
    Translation translation;
    Rotation rotation;

    int created = 0;
    int connects = 0;
    int disconnects = 0;
    int unadvisedSensor = 0;
    int unadvisedKeyboard = 0;
    int alive = 0;
    bool connected = false;
    // Set when a device object goes away while one of its events is still
    // being delivered (its own code would run on after the callback).
    int delivering = 0;
    bool destroyedWhileDelivering = false;
    SpaceMouseDevice::SensorCallback sensorCallback;
    SpaceMouseDevice::KeyboardCallback keyboardCallback;

    // The puck moves and the driver reports it.
    void move(Translation t, Rotation r = {})
    {
        translation = t;
        rotation = r;
        if (sensorCallback) {
            const auto callback = sensorCallback;
            ++delivering;
            callback(kSensorInput);
            --delivering;
        }
    }
    void key(int eventId, std::vector<KeyArgument> arguments)
    {
        if (keyboardCallback) {
            const auto callback = keyboardCallback;
            ++delivering;
            callback(eventId, arguments);
            --delivering;
        }
    }
    void press(int key) { this->key(kKeyDown, {{KeyArgument::Type::Int32, key}}); }
    void release(int key) { this->key(kKeyUp, {{KeyArgument::Type::Int32, key}}); }
};

class FakeSpaceMouseDevice final : public SpaceMouseDevice {
public:
    explicit FakeSpaceMouseDevice(FakeDriver& driver) : m_driver(driver) { ++m_driver.alive; }
    ~FakeSpaceMouseDevice() override
    {
        --m_driver.alive;
        if (m_driver.delivering > 0)
            m_driver.destroyedWhileDelivering = true;
    }

    DeviceStatus connect() override
    {
        ++m_driver.connects;
        m_driver.connected = !isFailure(m_driver.connectStatus);
        return m_driver.connectStatus;
    }
    void disconnect() override
    {
        ++m_driver.disconnects;
        m_driver.connected = false;
    }
    bool hasSensor() const override { return m_driver.connected && m_driver.sensor; }
    bool hasKeyboard() const override { return m_driver.connected && m_driver.keyboard; }
    std::optional<Translation> translation() override { return m_driver.translation; }
    std::optional<Rotation> rotation() override { return m_driver.rotation; }
    DeviceStatus adviseSensor(SensorCallback callback) override
    {
        return advise(m_driver.adviseSensorStatus, m_driver.sensorCallback, std::move(callback));
    }
    void unadviseSensor() override { unadvise(m_driver.unadvisedSensor, m_driver.sensorCallback); }
    DeviceStatus adviseKeyboard(KeyboardCallback callback) override
    {
        return advise(m_driver.adviseKeyboardStatus, m_driver.keyboardCallback, std::move(callback));
    }
    void unadviseKeyboard() override { unadvise(m_driver.unadvisedKeyboard, m_driver.keyboardCallback); }
    std::int32_t deviceType() override { return m_driver.type; }
    bool isConnected() override { return m_driver.connected; }
    std::int32_t keyCount() override { return m_driver.keys; }

private:
    // A driver keeps the callback only when it accepts it.
    template <class Callback>
    static DeviceStatus advise(DeviceStatus status, Callback& kept, Callback callback)
    {
        if (!isFailure(status))
            kept = std::move(callback);
        return status;
    }
    template <class Callback>
    static void unadvise(int& count, Callback& kept)
    {
        ++count;
        kept = nullptr;
    }
    FakeDriver& m_driver;
};

class FakeSpaceMouseFactory final : public SpaceMouseDeviceFactory {
public:
    explicit FakeSpaceMouseFactory(FakeDriver& driver) : m_driver(driver) {}
    DeviceCreation create() override
    {
        if (!m_driver.installed)
            return {kDeviceNotInstalled, nullptr};
        ++m_driver.created;
        if (m_driver.createsNull)
            return {kDeviceOk, nullptr};
        return {kDeviceOk, std::make_unique<FakeSpaceMouseDevice>(m_driver)};
    }

private:
    FakeDriver& m_driver;
};

}  // namespace dorvilex::runner::fake
