<?xml version="1.0" encoding="utf-8"?>
<!-- The map "russia_map3" (Pine Bay): respawn points in the open water of
     the bay, for the free ride and the race alike; the harbour slots and the
     locations are the free ride's (russia_map3.free.gs), the race's grid and
     crates its own. -->
<GameScene Name="russia_map3" Scene="russia_map3.xml">
  <RespawnPoints>
    <RespawnPoint><Pos X="512" Y="620"/><Dir X="1" Y="0"/></RespawnPoint>
    <RespawnPoint><Pos X="720" Y="460"/><Dir X="0" Y="-1"/></RespawnPoint>
    <RespawnPoint><Pos X="512" Y="260"/><Dir X="-1" Y="0"/></RespawnPoint>
    <RespawnPoint><Pos X="300" Y="460"/><Dir X="0" Y="1"/></RespawnPoint>
  </RespawnPoints>
</GameScene>
