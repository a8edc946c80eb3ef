<?xml version="1.0" encoding="utf-8"?>
<!-- The race "race1" on Pine Bay: the Island's race1 loop turned half round
     about the middle of the bay (x to 1552 - x, y to 581 - y), so it keeps
     the hexagon's gates, lanes and grid, run clockwise with each buoy kept on
     the right. A gate stands 20 m before each of the six corners, one more
     on the northern leg; the start and finish line is the last checkpoint,
     halfway along the southern leg, with no buoy of its own between the
     start buoys of russia_map3.race1.xml: the grid of eight slots lies just
     behind it, facing west, and the first target is the turn ahead, each
     slot on the line of the lane its computer boat drives, as on the
     Island: y 371, 378 and 364 for lanes 1, 2 and 3, each 9 m behind the
     one before, one lane over.
     Crates float on the outer lanes between the turns: three nitros and two
     items, the nitros at the start of the long legs as on the Island; one
     more item stands on the top of the rock inside the loop
     (russia_map3.race1.xml). The lanes of russia_map3.race1.nav are made
     from these gates. -->
<GameScene Name="russia_map3.race1" Scene="russia_map3.race1.xml">
  <Harbour>
    <Slot Rotation="180"><Pos X="522" Y="371" Z="0"/></Slot>
    <Slot Rotation="180"><Pos X="531" Y="378" Z="0"/></Slot>
    <Slot Rotation="180"><Pos X="540" Y="364" Z="0"/></Slot>
    <Slot Rotation="180"><Pos X="549" Y="371" Z="0"/></Slot>
    <Slot Rotation="180"><Pos X="558" Y="378" Z="0"/></Slot>
    <Slot Rotation="180"><Pos X="567" Y="364" Z="0"/></Slot>
    <Slot Rotation="180"><Pos X="576" Y="371" Z="0"/></Slot>
    <Slot Rotation="180"><Pos X="585" Y="378" Z="0"/></Slot>
  </Harbour>
  <CheckPoints>
    <CheckPoint Index="1" Passing="right"><Pos X="402" Y="381"/><Dir X="-1" Y="0"/></CheckPoint>
    <CheckPoint Index="2" Passing="right"><Pos X="364.6" Y="414.14"/><Dir X="-0.5" Y="0.86603"/></CheckPoint>
    <CheckPoint Index="3" Passing="right"><Pos X="374.6" Y="463.1"/><Dir X="0.5" Y="0.86603"/></CheckPoint>
    <CheckPoint Index="4" Passing="right"><Pos X="482" Y="478.92"/><Dir X="1" Y="0"/></CheckPoint>
    <CheckPoint Index="5" Passing="right"><Pos X="622" Y="478.92"/><Dir X="1" Y="0"/></CheckPoint>
    <CheckPoint Index="6" Passing="right"><Pos X="659.4" Y="445.78"/><Dir X="0.5" Y="-0.86603"/></CheckPoint>
    <CheckPoint Index="7" Passing="right"><Pos X="649.4" Y="396.82"/><Dir X="-0.5" Y="-0.86603"/></CheckPoint>
    <CheckPoint Index="8" Passing="right" Visible="false"><Pos X="512" Y="381"/><Dir X="-1" Y="0"/></CheckPoint>
  </CheckPoints>
  <PickUpSpots>
    <PickUpSpot X="627" Y="371" Z="20" Nitro="true"/>
    <PickUpSpot X="402" Y="488.9" Z="20" Nitro="true"/>
    <PickUpSpot X="592" Y="371" Z="20" Nitro="true"/>
    <PickUpSpot X="360.9" Y="459.4" Z="20"/>
    <PickUpSpot X="663.1" Y="459.4" Z="20" Nitro="false"/>
    <PickUpSpot X="502" Y="441" Z="21.45" Static="true"/>
  </PickUpSpots>
</GameScene>
