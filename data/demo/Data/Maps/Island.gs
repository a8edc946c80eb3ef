<?xml version="1.0" encoding="utf-8"?>
<!-- The map "Island": respawn points in open water round the island, for
     the free ride and the races alike; the harbour slots and the locations
     are the free ride's (Island.free.gs), a race's grid and crates its own. -->
<GameScene Name="Island" Scene="Island.xml">
  <RespawnPoints>
    <RespawnPoint><Pos X="1024" Y="300"/><Dir X="1" Y="0"/></RespawnPoint>
    <RespawnPoint><Pos X="1720" Y="1100"/><Dir X="0" Y="1"/></RespawnPoint>
    <RespawnPoint><Pos X="1024" Y="1650"/><Dir X="-1" Y="0"/></RespawnPoint>
    <RespawnPoint><Pos X="340" Y="1000"/><Dir X="0" Y="-1"/></RespawnPoint>
  </RespawnPoints>
</GameScene>
