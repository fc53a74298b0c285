// Keeps the platform library non-empty while its displays are added.
namespace moundex { int platformAnchor = 0; }
